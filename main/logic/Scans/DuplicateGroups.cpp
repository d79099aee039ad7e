/*
 * Groups files by name, and in name-and-size mode also by size, with as little memory per file as
 * it can. Each distinct name first gets only a Seen entry in fixed-size blocks, found again
 * through an open-addressing table of slot numbers keyed by a hash of the upper-cased name and the
 * key size. A second file of that name in another folder turns the entry into a store record, the
 * group, and later files become its members. Finish hands back the groups, sorted, and resets the
 * grouper. The allowed names come from a database table and are joined into one mask text.
 */
#include "logic/Scans/DuplicateGroups.h"

#include <algorithm>

#include <windows.h>

namespace kvn {

TAllowedDuplicates::TAllowedDuplicates(const std::vector<std::wstring>& names) {
    for (const std::wstring& n : names) {
        // Empty names are skipped; the rest are joined as "a; b; c".
        if (n.empty()) continue;
        if (!text_.empty()) text_ += L"; ";
        text_ += n;
    }
    // Masks are set only when there is text; Allows checks for empty text first and never asks the
    // matcher then.
    if (!text_.empty()) match_.SetMasks(text_);
}

std::vector<std::wstring> LoadAllowedDuplicates(const db::Table& table) {
    std::vector<std::wstring> names;
    for (const db::Row& row : table.Rows()) names.push_back(row.Text("FileName"));
    return names;
}

bool CanAllowDuplicate(std::wstring_view name) {
    // Blank means spaces only: "  " is refused, while a tab counts as text. "a;b" and "a,b" are
    // refused too.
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
    : mode_(mode), allowed_(std::move(allowed)), store_(store), table_(1 << 16, 0) {}

namespace {

bool SameFolder(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

// Names equal as the file system compares them (letter case aside); plain
// ASCII is compared here, anything else by the system.
bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        // At the first character beyond ASCII both whole names go to the system's case-insensitive
        // comparison.
        if (x >= 128 || y >= 128) return SameFolder(a, b);
        if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - 32);
        if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

TFile& MakeFile(TFileStore& store, std::wstring_view folder, std::wstring_view name, uint64_t size,
                uint64_t lastWrite) {
    TFile& f = store.Make(folder, name);
    f.Size = size;
    f.LastWrite = lastWrite;
    return f;
}

constexpr uint64_t kFnvBasis = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

} // namespace

// Of the name upper-cased as the file system compares names; most names are
// plain ASCII and need no call into the system's tables.
uint64_t TDuplicateGrouper::HashOf(std::wstring_view name, uint64_t keySize) {
    // keySize is mixed into the seed, so the same name with two sizes hashes apart in
    // name-and-size mode; in name-only mode keySize is 0.
    uint64_t h = kFnvBasis ^ (keySize * 0x9E3779B97F4A7C15ull);
    for (wchar_t c : name) {
        if (c >= 128) {
            // The ASCII part hashed so far is dropped: the whole name is upper-cased by the
            // invariant locale into folded_ (same length) and hashed again from the seed.
            folded_.assign(name);
            ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), static_cast<int>(name.size()),
                            folded_.data(), static_cast<int>(name.size()), nullptr, nullptr, 0);
            h = kFnvBasis ^ (keySize * 0x9E3779B97F4A7C15ull);
            for (wchar_t f : folded_) h = (h ^ f) * kFnvPrime;
            return h;
        }
        // ASCII letters are upper-cased by subtracting 32: 'a' (97) becomes 'A' (65).
        h = (h ^ ((c >= L'a' && c <= L'z') ? c - 32 : c)) * kFnvPrime;
    }
    return h;
}

void TDuplicateGrouper::Grow() {
    std::vector<uint32_t> bigger(table_.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    // Every entry is put back by its stored hash with linear probing; a slot holds index + 1
    // because 0 marks a free slot.
    for (size_t i = 0; i < seen_; ++i) {
        size_t at = At(i).hash & mask;
        while (bigger[at]) at = (at + 1) & mask;
        bigger[at] = static_cast<uint32_t>(i + 1);
    }
    table_.swap(bigger);
}

bool TDuplicateGrouper::Add(std::wstring_view folder, std::wstring_view name, uint64_t size, uint64_t lastWrite) {
    if (name.empty() || allowed_.Allows(name)) return false;
    const uint64_t keySize = mode_ == TDuplicateMode::NameAndSize ? size : 0;
    const uint64_t hash = HashOf(name, keySize);
    // Linear probing ends at the first free slot or at an entry with the same hash, the same key
    // size and the same name; the name test guards against two names sharing a hash.
    const size_t mask = table_.size() - 1;
    size_t at = hash & mask;
    Seen* found = nullptr;
    for (; table_[at]; at = (at + 1) & mask) {
        Seen& s = At(table_[at] - 1);
        if (s.hash == hash && s.keySize == keySize && SameName(s.name, name)) {
            found = &s;
            break;
        }
    }
    if (!found) {
        // Files of one folder come together, so a folder is kept once per run of its files and
        // each Seen holds only its index.
        if (folders_.empty() || folders_.back() != folder) folders_.push_back(store_.Keep(folder));
        // A new block is added when the last one is full: when the 4097th name comes, seen_ is
        // 4096 with one block. The block is uninitialised, but the entry is written on the next
        // line.
        if (seen_ == blocks_.size() * kBlockSeen) blocks_.push_back(std::make_unique_for_overwrite<Seen[]>(kBlockSeen));
        At(seen_) = Seen{store_.Keep(name), static_cast<uint32_t>(folders_.size() - 1), keySize, size, lastWrite, hash,
                         nullptr};
        table_[at] = static_cast<uint32_t>(++seen_);
        // The load stays at or below one half: 65536 slots grow to 131072 when the 32769th name
        // comes.
        if (seen_ * 2 > table_.size()) Grow();
        return true;
    }
    // The same file met twice (a path listed twice) is still one file.
    const std::wstring_view firstFolder = found->group ? found->group->Path : folders_[found->folder];
    // Once a group exists its record's Path is the first folder. The same folder means the same
    // file met again, which is not added.
    if (SameFolder(firstFolder, folder)) return false;
    if (!found->group) {
        // The first duplicate makes the first file's record, which becomes the group with Count 1
        // and its size.
        found->group = &MakeFile(store_, firstFolder, found->name, found->size, found->lastWrite);
        TFileExtra& extra = store_.ExtraOf(*found->group);
        extra.Count = 1;
        extra.TotalSize = found->size;
    }
    TFileExtra& extra = *found->group->Extra;
    for (const TFile* m : extra.Members)
        if (SameFolder(m->Path, folder)) return false;
    // Example: three 10-byte files of one name give Count 3 and TotalSize 30.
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
    struct Kept {
        TFile* file;
        size_t order;
        wchar_t bucket;
    };
    std::vector<Kept> kept;
    for (size_t i = 0; i < seen_; ++i)
        if (TFile* g = At(i).group) kept.push_back({g, i, DuplicateBucket(g->Name)});
    // The state is cleared but the table keeps its size; the group records live in the store and
    // outlive it.
    seen_ = 0;
    blocks_.clear();
    folders_.clear();
    std::fill(table_.begin(), table_.end(), 0);
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        // Ascending by bucket character; within one bucket, the group whose first file was met
        // later comes first.
        return a.bucket != b.bucket ? a.bucket < b.bucket : a.order > b.order;
    });
    std::vector<TFile*> out;
    out.reserve(kept.size());
    for (const Kept& g : kept) out.push_back(g.file);
    return out;
}

std::vector<TFile*> GroupFiles(TFile& group, const std::function<bool(const std::wstring&)>& exists) {
    std::vector<TFile*> files;
    // exists is asked once per file, so each full path is checked once per call.
    if (exists(group.FullPath())) files.push_back(&group);
    if (group.Extra)
        for (TFile* m : group.Extra->Members)
            if (exists(m->FullPath())) files.push_back(m);
    return files;
}

} // namespace kvn
