#pragma once
// The folder cleaner's list: table "FolderCleaner" of the user lists, one
// record per added folder (field "Folder", the path as chosen).
#include <string>
#include <vector>

#include "logic/Database.h"
#include "logic/FolderCleaner/FolderGuard.h"

namespace kvn::foldercleaner {

// The folders in the table's order (the same text may come twice).
std::vector<std::wstring> LoadFolders(const db::Table& table);

struct AddResult {
    Refusal refusal = Refusal::None;   // not None: nothing was stored
    bool stored = false;               // the record was written
    std::wstring error;                // why it was not
};
// Refused folders are not stored; an accepted one is appended as given.
AddResult AddFolder(db::Table& table, const std::wstring& folder, const GuardedFolders& guards);

// Deletes every record whose folder is exactly this text (letter case too);
// the page removes every row of that text. Returns the records deleted.
size_t RemoveFolder(db::Table& table, const std::wstring& folder);

} // namespace kvn::foldercleaner
