/*
 * Keeps the junk file list, a database table of extension masks with descriptions, and checks each
 * entry. CheckJunkExtension rules out entries that are empty, hold a separator or match every
 * name. TJunkMasks joins the entries that pass into one mask text for one matcher. Add and delete
 * change the table row by row.
 */
#include "logic/Scans/JunkList.h"

#include "core/Strings.h"

namespace kvn {

TJunkEntryError CheckJunkExtension(std::wstring_view extension) {
    // The checks see the trimmed text, while AddJunkExtension and TJunkMasks use the entry as
    // given.
    const std::wstring mask = kv::Trim(extension);
    if (mask.empty()) return TJunkEntryError::Empty;
    // A separator inside one entry would split it into several masks.
    if (mask.find_first_of(L";,") != std::wstring::npos) return TJunkEntryError::HoldsSeparator;
    // Wildcards alone match every name ("?" may stand for no character at all).
    if (mask.find_first_not_of(L"*?") == std::wstring::npos || mask == L"*.*")
        return TJunkEntryError::MatchesEverything;
    return TJunkEntryError::None;
}

std::wstring_view JunkEntryErrorKey(TJunkEntryError error) {
    switch (error) {
    case TJunkEntryError::Empty: return L"sJunkExtensionEmpty";
    case TJunkEntryError::MatchesEverything: return L"sJunkExtensionEverything";
    case TJunkEntryError::HoldsSeparator: return L"sJunkExtensionSeparator";
    case TJunkEntryError::None: break;
    }
    // None has no message, so it gives an empty key.
    return {};
}

TJunkMasks::TJunkMasks(std::span<const std::wstring> extensions) {
    for (const std::wstring& e : extensions) {
        // Entries that fail the check are skipped without a word, so a bad row in the table never
        // widens the matcher.
        if (CheckJunkExtension(e) != TJunkEntryError::None) continue;
        if (!text_.empty()) text_ += L"; ";
        text_ += e;
    }
    if (!text_.empty()) match_.SetMasks(text_);
}

std::vector<TJunkEntry> LoadJunkList(const db::Table& table) {
    std::vector<TJunkEntry> list;
    for (const db::Row& row : table.Rows())
        list.push_back({row.Text("Extension"), row.Text("ExtensionDescription")});
    return list;
}

std::vector<std::wstring> JunkExtensions(const std::vector<TJunkEntry>& list) {
    std::vector<std::wstring> out;
    out.reserve(list.size());
    for (const TJunkEntry& e : list) out.push_back(e.Extension);
    return out;
}

TJunkMasks JunkMasksOf(const std::vector<TJunkEntry>& list) { return TJunkMasks(JunkExtensions(list)); }

TJunkAddResult AddJunkExtension(db::Table& table, const std::wstring& extension, const std::wstring& description,
                                TJunkEntryError* error) {
    const TJunkEntryError check = CheckJunkExtension(extension);
    if (error) *error = check;
    if (check != TJunkEntryError::None) return TJunkAddResult::Refused;
    // Failed means the entry passed the check but the table did not store it.
    return table.Append({{"Extension", extension}, {"ExtensionDescription", description}}) ? TJunkAddResult::Added
                                                                                          : TJunkAddResult::Failed;
}

bool DeleteJunkExtension(db::Table& table, const std::wstring& extension) {
    bool deleted = false;
    // Every row with that extension is deleted, not just the first. Delete comes first in the
    // expression, so it is still called after an earlier success; the other order would skip it.
    for (const db::Row& row : table.FindAll("Extension", extension)) deleted = table.Delete(row.Id()) || deleted;
    return deleted;
}

} // namespace kvn
