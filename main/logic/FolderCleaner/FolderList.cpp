/*
 * Reads, adds and removes the folder cleaner's records in a db::Table, field "Folder". AddFolder
 * runs CheckFolder first, so a refused folder never reaches the table, and RemoveFolder deletes
 * every exact-text duplicate.
 */
#include "logic/FolderCleaner/FolderList.h"

namespace kvn::foldercleaner {

std::vector<std::wstring> LoadFolders(const db::Table& table) {
    std::vector<std::wstring> folders;
    for (const db::Row& row : table.Rows()) folders.push_back(row.Text("Folder"));
    return folders;
}

AddResult AddFolder(db::Table& table, const std::wstring& folder, const GuardedFolders& guards) {
    AddResult result;
    result.refusal = CheckFolder(folder, guards);
    if (result.refusal != Refusal::None) return result;
    result.stored = table.Append({{"Folder", folder}}).has_value();
    // LastError is read only when Append returned no value.
    if (!result.stored) result.error = table.LastError();
    return result;
}

size_t RemoveFolder(db::Table& table, const std::wstring& folder) {
    size_t removed = 0;
    for (const db::Row& row : table.FindAll("Folder", folder))
        if (table.Delete(row.Id())) ++removed;
    return removed;
}

} // namespace kvn::foldercleaner
