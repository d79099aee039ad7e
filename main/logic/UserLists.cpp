/*
 * Defines the program's constant table schema and the UserLists object, which binds each table to
 * one of two databases. The constructor ties nine list tables to lists_ and RecoveryFiles to
 * recovery_. Open opens recovery_ with kRecoveryTables and lists_ with kListTables, each
 * regardless of the other's outcome, and returns both reports. Close shuts them again.
 */
#include "logic/UserLists.h"

#include <windows.h>

#include "core/Strings.h"

namespace kvn {

using db::FieldDef;
using db::FieldKind;
using db::TableDef;

namespace {

// kJunkFields has two fields, and kJunkSeed alternates a mask and its description in that order,
// so each mask there must be followed by its description.
constexpr FieldDef kJunkFields[] = {{"Extension"}, {"ExtensionDescription"}};
// A new junk list starts with the masks the scheduler also treats as junk.
constexpr std::wstring_view kJunkSeed[] = {
    L"*.tmp", L"Temporary files",
    L"~*.*", L"Temporary files (names starting with a tilde)",
    L"*.~*", L"Temporary copies",
    L"*.$$$", L"Temporary files",
    L"*.---", L"Temporary files of setup programs",
    L"*._mp", L"Temporary files",
    L"*._detmp", L"Temporary files of setup programs",
    L"*.??~", L"Backup copies",
    L"*.bak", L"Backup files",
    L"*.wbk", L"Word backup files",
    L"*.old", L"Old versions of files",
    L"*.cpy", L"Copies of files",
    L"*.chk", L"File fragments recovered by a disk check",
    L"*.dmp", L"Memory dump files",
    L"*.err", L"Error logs",
    L"*.gid", L"Help index files",
    L"*.ftg", L"Help full-text search files",
    L"*.fts", L"Help full-text search files",
    L"*.bsc", L"Compiler browse information",
    L"*.ilc", L"Incremental linker files",
    L"*.ild", L"Incremental linker files",
    L"*.ilf", L"Incremental linker files",
    L"*.ilk", L"Incremental linker files",
    L"*.ils", L"Incremental linker files",
    L"*.pch", L"Precompiled header files",
    L"*.pdb", L"Program debug databases",
    L"*.tds", L"Debug symbol files",
    L"*.MS", L"Temporary files",
    L"*.dd_", L"Leftovers of setup programs",
    L"0*.nch", L"Newsreader cache files",
    L"thumbs.db", L"Picture thumbnail cache",
    L"bootlog.prv", L"Previous start-up log",
    L"modemet.txt", L"Modem set-up log",
    L"mscreate.dir", L"Folder markers of setup programs",
    L"suhdlog.dat", L"Setup hardware detection log",
    L"system.1st", L"Registry copy made at installation",
    L"ws_ftp.log", L"FTP client log",
};
constexpr FieldDef kFileNameField[] = {{"FileName"}};
constexpr FieldDef kFolderField[] = {{"Folder"}};
constexpr FieldDef kSplitFields[] = {{"Date", FieldKind::DateTime}, {"OriginalFileName"}, {"NewFileName"}};
constexpr FieldDef kLocalBackupFields[] = {{"Date", FieldKind::DateTime}, {"FileName"}};
// Password is FieldKind::Secret, the same kind it has in kFTPConnectionFields.
constexpr FieldDef kFTPBackupFields[] = {{"Date", FieldKind::DateTime}, {"Session"}, {"Host"}, {"Port"}, {"Dir"},
                                         {"User"}, {"Password", FieldKind::Secret}, {"FileName"},
                                         // hex SHA-256 of the uploaded archive, checked after a download
                                         {"SHA256"},
                                         // the archive's list of paths, one a line, shown before a restore
                                         {"Paths"}};
constexpr FieldDef kFTPConnectionFields[] = {{"Session"}, {"Host"}, {"Port"}, {"Dir"}, {"User"},
                                             {"Password", FieldKind::Secret}};
// ID is the only FieldKind::AutoId field in the schema; every other Shutdown field is an integer.
constexpr FieldDef kShutdownFields[] = {{"ID", FieldKind::AutoId},   {"Enabled", FieldKind::Integer},
                                        {"Type", FieldKind::Integer}, {"Hour", FieldKind::Integer},
                                        {"Min", FieldKind::Integer},  {"Sec", FieldKind::Integer},
                                        {"Every", FieldKind::Integer}, {"Ask", FieldKind::Integer}};
// These are the only text fields given an explicit kind and a length of 255.
constexpr FieldDef kRecoveryFields[] = {{"Date", FieldKind::DateTime},
                                        {"OriginalFileName", FieldKind::Text, 255},
                                        {"NewLocation", FieldKind::Text, 255},
                                        {"NewFileName", FieldKind::Text, 255},
                                        // 1 while the file's move is not yet confirmed (see Recovery/)
                                        {"Pending", FieldKind::Integer}};

// Database 1 in the order the start-up opens its tables.
const TableDef* const kListTables[] = {&schema::FolderCleaner, &schema::Split,          &schema::LocalBackup,
                                       &schema::FTPBackup,     &schema::Duplicates,     &schema::JunkFiles,
                                       &schema::FTPConnections, &schema::Shutdown,      &schema::OraganizeToFolders};
// The recovery database holds this one table and is opened through recovery_, never lists_.
const TableDef* const kRecoveryTables[] = {&schema::RecoveryFiles};

// A trailing backslash is removed first, so "D:\Data\" and "D:\Data" both give "D:\Data\kvn.db".
std::wstring InFolder(const std::wstring& folder, const wchar_t* file) {
    return kv::ExcludeTrailingBackslash(folder) + L"\\" + file;
}

} // namespace

namespace schema {
// Each TableDef pairs a table name with its field list; only JunkFiles also gets seed entries.
// FolderCleaner and OraganizeToFolders share the single Folder field.
const TableDef JunkFiles{"JunkFiles", kJunkFields, kJunkSeed};
const TableDef Duplicates{"Duplicates", kFileNameField};
const TableDef FolderCleaner{"FolderCleaner", kFolderField};
const TableDef Split{"Split", kSplitFields};
const TableDef LocalBackup{"LocalBackup", kLocalBackupFields};
const TableDef FTPBackup{"FTPBackup", kFTPBackupFields};
const TableDef FTPConnections{"FTPConnections", kFTPConnectionFields};
const TableDef OraganizeToFolders{"OraganizeToFolders", kFolderField};
const TableDef Shutdown{"Shutdown", kShutdownFields};
const TableDef RecoveryFiles{"RecoveryFiles", kRecoveryFields};
} // namespace schema

std::wstring RecoveryDatabaseFolder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
    // GetWindowsDirectoryW returns the length on success, a needed size of MAX_PATH or more when
    // the buffer is too small, and 0 on failure. Only a length from 1 to MAX_PATH-1 is used;
    // otherwise drive C is taken. With "D:\WINDOWS" the result is "D:\" followed by
    // kRecycledFolderName.
    const wchar_t drive = n > 0 && n < MAX_PATH ? windows[0] : L'C';
    return std::wstring(1, drive) + L":\\" + kRecycledFolderName;
}

// lists_ and recovery_ are declared before the tables, so both databases are constructed before
// any table is bound to them. Declaring the tables first would bind them to databases not yet
// constructed.
UserLists::UserLists()
    : JunkFiles(lists_, schema::JunkFiles), Duplicates(lists_, schema::Duplicates),
      FolderCleaner(lists_, schema::FolderCleaner), Split(lists_, schema::Split),
      LocalBackup(lists_, schema::LocalBackup), FTPBackup(lists_, schema::FTPBackup),
      FTPConnections(lists_, schema::FTPConnections), OrganizeToFolders(lists_, schema::OraganizeToFolders),
      Shutdown(lists_, schema::Shutdown), RecoveryFiles(recovery_, schema::RecoveryFiles) {}

UserLists::OpenResult UserLists::Open(const std::wstring& dataFolder, const std::wstring& recoveryFolder) {
    OpenResult result;
    // A failure here is only recorded; the lists are still opened below.
    result.recovery = recovery_.Open(InFolder(recoveryFolder, kRecoveryDatabaseFile), kRecoveryTables);
    // Every move aside commits its row on its own before the file moves: keep
    // those commits cheap. Without the log the store still works, only slower.
    std::wstring ignored;
    // Tried only on a database that opened; its error text goes into ignored and is dropped.
    if (result.recovery.opened) recovery_.UseWriteAheadLog(ignored);
    result.lists = lists_.Open(InFolder(dataFolder, kListsDatabaseFile), kListTables);
    return result;
}

void UserLists::Close() {
    // Closes in the reverse of Open's order.
    lists_.Close();
    recovery_.Close();
}

std::wstring UserLists::OpenResult::ErrorText() const {
    std::wstring text = recovery.error;
    // The line break goes in only when both reports have errors: "A" and "" give "A", while "A"
    // and "B" give "A\r\nB".
    if (!text.empty() && !lists.error.empty()) text += L"\r\n";
    return text + lists.error;
}

} // namespace kvn
