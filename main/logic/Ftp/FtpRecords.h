#pragma once
// The FTP backup's texts and tables without a window: the archive name a
// user types, the port and folder fields, the saved connections (table
// FTPConnections) and the recorded uploads (table FTPBackup). Passwords are
// sealed by the table layer for the current user; they come back only to
// log in and are never part of a list's texts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/DbDate.h"
#include "logic/Ftp/FtpSession.h"

namespace kvn::db {
class Table;
}

namespace kvn::ftp {

// The archive's name on the server and in the Temp folder: a plain file
// name (no folder, no "..", no device name, no characters the file system
// refuses). Empty: the time's hour, minute, second and millisecond joined,
// then ".zip"; a name without extension gets ".zip". Nothing when refused.
std::optional<std::wstring> ArchiveName(std::wstring_view typed, const SYSTEMTIME& now);
// "21" for an empty text; nothing when the text is not a port (1 to 65535).
std::optional<INTERNET_PORT> PortNumber(std::wstring_view text);
// The port text recorded: "21" in place of an empty one.
std::wstring PortText(std::wstring_view text);
// "/" for a blank folder text, else the text without surrounding blanks.
std::wstring RemoteFolder(std::wstring_view text);

// The fields of the connection part of the page, as typed.
struct TConnectionFields {
    std::wstring session, host, port, dir, user, password;
};
// The login the fields give; nothing when the port is not a number.
std::optional<TFtpLogin> LoginFrom(const TConnectionFields& fields);

struct TSavedConnection {
    long long id = 0;
    TConnectionFields fields;
};
std::vector<TSavedConnection> LoadConnections(const db::Table& table);
// Updates the first row whose Session equals the name exactly, else appends;
// a blank name is refused (false): it would be a row without a name.
bool SaveConnection(db::Table& table, const TConnectionFields& fields);
// Deletes every row whose Session equals the name without regard to case;
// the number deleted.
int RemoveConnection(db::Table& table, std::wstring_view session);

struct TBackupRecord {
    long long id = 0;
    std::wstring date;   // the list's display text, the row's key with fileName
    TConnectionFields fields;
    std::wstring fileName;
    std::wstring sha256;   // lower-case hex of the uploaded archive
};
// One record per archive on a server (server, port, user, folder and file
// name), in stored order: its newest row (older databases may hold several).
std::vector<TBackupRecord> LoadBackups(const db::Table& table);
// The first row whose date text and file name equal the texts.
std::optional<TBackupRecord> FindBackup(const db::Table& table, std::wstring_view date, std::wstring_view fileName);
// paths: the archive's list of backed-up paths, kept to be shown before a restore.
// An archive sent again to the same place updates its row (any other rows
// of it go): the server holds only the newest copy.
bool RecordUpload(db::Table& table, const TConnectionFields& fields, const std::wstring& fileName,
                  const std::wstring& sha256, db::TDateTime when, const std::vector<std::wstring>& paths = {});
// The paths recorded with an upload; empty for uploads recorded without them.
std::vector<std::wstring> RecordedPaths(const db::Table& table, const TBackupRecord& record);
// Deletes every row whose date text and file name both equal the texts, and
// the other rows of the same archive on its server; the number deleted.
int DeleteBackupRecords(db::Table& table, std::wstring_view date, std::wstring_view fileName);

} // namespace kvn::ftp
