#pragma once
// Sending a built archive to an FTP server and fetching it back. An upload
// records the connection and the archive's SHA-256 in table FTPBackup; a
// download lands in a fresh temporary file, which is handed over only when
// the whole file arrived and its hash is the recorded one.
#include <functional>
#include <optional>
#include <string>

#include "logic/Ftp/FtpRecords.h"
#include "logic/Ftp/FtpSession.h"

namespace kvn::ftp {

// Lower-case hex SHA-256 of a file; nothing when it cannot be read.
std::optional<std::wstring> FileSha256(const std::wstring& path);

enum class TFtpStatus {
    Done,
    BadPort,         // the port text is not a port number
    ConnectFailed,   // connection, login or folder change
    Refused,         // the server refused or broke off the transfer
    Cancelled,
    NotRecorded,     // uploaded, but the row could not be written
    NoRecord,        // no FTPBackup row for the chosen list row
    HashMismatch,    // the file fetched is not the archive that was sent
    LocalFailed,     // a local file could not be read or made
};

struct TFtpResult {
    TFtpStatus status = TFtpStatus::ConnectFailed;
    std::wstring reply;    // the server's reply or the system's text behind a failure
    int replyCode = 0;     // the server's code (550: access denied)
    std::wstring file;     // download: the verified temporary file
};

// Stores the archive under its own file name in the connection's folder and
// records the upload (date now, the fields as typed, the port "21" when
// empty, the hash).
// keepGoing is asked while the connection is being made (Connect).
TFtpResult UploadBackup(const TConnectionFields& fields, const std::wstring& archive, db::Table& ftpBackup,
                        const TTransferProgress& progress, const std::function<bool()>& keepGoing = {});

// Fetches the recorded archive into a new file in tempFolder. Only a whole,
// verified file is kept (result file); otherwise nothing is left behind.
TFtpResult DownloadBackup(const TBackupRecord& record, const std::wstring& tempFolder,
                          const TTransferProgress& progress, const std::function<bool()>& keepGoing = {});

} // namespace kvn::ftp
