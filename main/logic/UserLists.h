#pragma once
// The main program's user lists (database 1, file "kvn.db" in the program's
// Data folder) and the recovery store's index (database 2, "recovery.db" in
// "System Keelhaven Recycled" at the root of the Windows drive). The tables
// and fields are the program's constant schema below.
#include <string>

#include "logic/Database.h"

namespace kvn {

inline constexpr wchar_t kListsDatabaseFile[] = L"kvn.db";
inline constexpr wchar_t kRecoveryDatabaseFile[] = L"recovery.db";
inline constexpr wchar_t kRecycledFolderName[] = L"System Keelhaven Recycled";

namespace schema {
extern const db::TableDef JunkFiles;            // Extension, ExtensionDescription
extern const db::TableDef Duplicates;           // FileName
extern const db::TableDef FolderCleaner;        // Folder
extern const db::TableDef Split;                // Date, OriginalFileName, NewFileName
extern const db::TableDef LocalBackup;          // Date, FileName
extern const db::TableDef FTPBackup;            // Date, Session, Host, Port, Dir, User, Password (sealed), FileName, SHA256, Paths
extern const db::TableDef FTPConnections;       // Session, Host, Port, Dir, User, Password (sealed)
extern const db::TableDef OraganizeToFolders;   // Folder
extern const db::TableDef Shutdown;             // ID, Enabled, Type, Hour, Min, Sec, Every, Ask (never used)
extern const db::TableDef RecoveryFiles;        // Date, OriginalFileName, NewLocation, NewFileName, Pending
} // namespace schema

// The recovery database's folder: the Windows folder's drive letter + ":\" +
// kRecycledFolderName (no trailing backslash).
std::wstring RecoveryDatabaseFolder();

class UserLists {
public:
    UserLists();
    UserLists(const UserLists&) = delete;
    UserLists& operator=(const UserLists&) = delete;

    struct OpenResult {
        db::OpenReport recovery, lists;
        std::wstring ErrorText() const;   // both reports' errors, one per line
    };
    // Opens the recovery database first (as the start-up does), then the
    // lists. The folders must exist; each database goes on without the other.
    OpenResult Open(const std::wstring& dataFolder, const std::wstring& recoveryFolder);
    void Close();

private:
    db::Database lists_, recovery_;

public:
    db::Table JunkFiles, Duplicates, FolderCleaner, Split, LocalBackup, FTPBackup, FTPConnections,
        OrganizeToFolders, Shutdown, RecoveryFiles;
};

} // namespace kvn
