#include "logic/Scans/DuplicateGroups.h"

#include <algorithm>

#include <windows.h>

namespace kvn {

TAllowedDuplicates::TAllowedDuplicates(const std::vector<std::wstring>& names) {
    for (const std::wstring& n : names) {
        if (n.empty()) continue;
        if (!text_.empty()) text_ += L"; ";
        text_ += n;
    }
    if (!text_.empty()) match_.SetMasks(text_);
}

std::vector<std::wstring> LoadAllowedDuplicates(const db::Table& table) {
    std::vector<std::wstring> names;
    for (const db::Row& row : table.Rows()) names.push_back(row.Text("FileName"));
    return names;
}

bool CanAllowDuplicate(std::wstring_view name) {
    return name.find_first_not_of(L" ") != std::wstring_view::npos && name.find_first_of(L";,") == std::wstring_view::npos;
}

bool AddAllowedDuplicate(db::Table& table, const std::wstring& name) {
    return CanAllowDuplicate(name) && table.Append({{"FileName", name}}).has_value();
}

bool DeleteAllowedDuplicate(db::Table& table, const std::wstring& name) {
    for (const db::Row& row : table.Rows())
        if (row.Text("FileName") == name && table.Delete(row.Id())) return true;
    return false;
}

TDuplicateGrouper::TDuplicateGrouper(TDuplicateMode mode, TAllowedDuplicates allowed, TFileStore& store)
    : mode_(mode), allowed_(std::move(allowed)), store_(store) {}

namespace {

bool SameFolder(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

TFile& MakeFile(TFileStore& store, std::wstring_view folder, std::wstring_view name, uint64_t size,
                uint64_t lastWrite) {
    TFile& f = store.Make(folder, name);
    f.Size = size;
    f.LastWrite = lastWrite;
    return f;
}

} // namespace

bool TDuplicateGrouper::Add(std::wstring_view folder, std::wstring_view name, uint64_t size, uint64_t lastWrite) {
    if (name.empty() || allowed_.Allows(name)) return false;
    probe_.name.assign(name);
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, probe_.name.data(), static_cast<int>(name.size()),
                    probe_.name.data(), static_cast<int>(name.size()), nullptr, nullptr, 0);
    probe_.size = mode_ == TDuplicateMode::NameAndSize ? size : 0;
    auto found = groups_.find(probe_);
    if (found == groups_.end()) {
        TFile& first = MakeFile(store_, folder, name, size, lastWrite);
        TFileExtra& extra = store_.ExtraOf(first);
        extra.Count = 1;
        extra.TotalSize = size;
        groups_.emplace(probe_, Group{&first, groups_.size()});
        return true;
    }
    TFile& group = *found->second.file;
    TFileExtra& extra = store_.ExtraOf(group);
    // The same file met twice (a path listed twice) is still one file.
    if (SameFolder(group.Path, folder)) return false;
    for (const TFile* m : extra.Members)
        if (SameFolder(m->Path, folder)) return false;
    extra.Members.push_back(&MakeFile(store_, folder, name, size, lastWrite));
    ++extra.Count;
    extra.TotalSize += size;
    return true;
}

wchar_t DuplicateBucket(std::wstring_view name) {
    if (name.empty()) return 0;
    wchar_t c = name.front();
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &c, 1, &c, 1, nullptr, nullptr, 0);
    return c;
}

std::vector<TFile*> TDuplicateGrouper::Finish() {
    std::vector<Group> kept;
    for (auto& [key, g] : groups_)
        if (g.file->Count() > 1) kept.push_back(g);
    groups_.clear();
    std::sort(kept.begin(), kept.end(), [](const Group& a, const Group& b) {
        const wchar_t ca = DuplicateBucket(a.file->Name), cb = DuplicateBucket(b.file->Name);
        return ca != cb ? ca < cb : a.order > b.order;
    });
    std::vector<TFile*> out;
    out.reserve(kept.size());
    for (const Group& g : kept) out.push_back(g.file);
    return out;
}

std::vector<TFile*> GroupFiles(TFile& group, const std::function<bool(const std::wstring&)>& exists) {
    std::vector<TFile*> files;
    if (exists(group.FullPath())) files.push_back(&group);
    if (group.Extra)
        for (TFile* m : group.Extra->Members)
            if (exists(m->FullPath())) files.push_back(m);
    return files;
}

} // namespace kvn
