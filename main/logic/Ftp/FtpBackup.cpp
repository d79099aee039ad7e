/*
 * Ties the FTP session, the upload records and file hashing together. UploadBackup checks the
 * port, hashes the local archive, connects and stores the file under its own name, and only then
 * writes the FTPBackup row with the hash and the archive's path list. DownloadBackup refuses a
 * record name that ArchiveName would change; for example, a bare "backup" would become
 * "backup.zip". It then fetches into a fresh temporary file, disconnects and compares that file's
 * hash with the recorded one, deleting the file on every failure. The status helpers keep a cancel
 * by the user apart from a refusal by the server.
 */
#include "logic/Ftp/FtpBackup.h"

#include <vector>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Sha256.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Database.h"

namespace kvn::ftp {

namespace {

// Takes the session's chosen error text and its last reply code, so the page can show the server's
// refusal or the system's message.
TFtpResult Failure(TFtpStatus status, const TFtpSession& session) {
    return {status, session.Error(), session.LastReplyCode(), {}};
}

// Only a cancel stays a cancel; every other unfinished transfer, such as Failed, is reported as
// refused.
TFtpStatus TransferStatus(TTransfer t) {
    return t == TTransfer::Cancelled ? TFtpStatus::Cancelled : TFtpStatus::Refused;
}

TFtpStatus ConnectStatus(const TFtpSession& session) {
    return session.Cancelled() ? TFtpStatus::Cancelled : TFtpStatus::ConnectFailed;
}

std::wstring LastErrorText() { return kv::SystemErrorText(::GetLastError()); }

} // namespace

std::optional<std::wstring> FileSha256(const std::wstring& path) {
    kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    kv::Sha256 sum;
    // The file is hashed in 256 KiB pieces, so an archive of any size needs only this buffer.
    std::vector<unsigned char> buffer(256 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return std::nullopt;
        // A read that gives 0 bytes is the end of the file; a read that fails returns nothing, and
        // the caller then reads GetLastError.
        if (got == 0) break;
        sum.Add(buffer.data(), got);
    }
    return kv::AnsiToWide(sum.HexDigest());
}

TFtpResult UploadBackup(const TConnectionFields& fields, const std::wstring& archive, db::Table& ftpBackup,
                        const TTransferProgress& progress, const std::function<bool()>& keepGoing) {
    const std::optional<TFtpLogin> login = LoginFrom(fields);
    // The port is checked before any file is read or any connection is made; the bad text is
    // returned as the reply.
    if (!login) return {TFtpStatus::BadPort, fields.port, 0, {}};
    // Hashing comes before connecting, so an unreadable archive costs no login and leaves nothing
    // on the server.
    const std::optional<std::wstring> sha256 = FileSha256(archive);
    if (!sha256) return {TFtpStatus::LocalFailed, LastErrorText(), 0, {}};
    const std::wstring name = kv::ExtractFileName(archive);

    TFtpSession session;
    if (!session.Connect(*login, keepGoing)) return Failure(ConnectStatus(session), session);
    const TTransfer sent = session.Upload(archive, name, progress);
    if (sent != TTransfer::Done) return Failure(TransferStatus(sent), session);
    TConnectionFields recorded = fields;
    // The row records the trimmed folder the login actually used, "/" for a blank one, not the
    // text as typed.
    recorded.dir = login->folder;
    // What the restore page shows before the archive is fetched back.
    const backup::TPathListResult list = backup::ReadBackupPathList(archive, L"");
    if (!RecordUpload(ftpBackup, recorded, name, *sha256, db::NowDateTime(), list.paths))
        return {TFtpStatus::NotRecorded, ftpBackup.LastError(), 0, {}};
    return {TFtpStatus::Done, session.LastReply(), session.LastReplyCode(), {}};
}

TFtpResult DownloadBackup(const TBackupRecord& record, const std::wstring& tempFolder,
                          const TTransferProgress& progress, const std::function<bool()>& keepGoing) {
    const std::optional<TFtpLogin> login = LoginFrom(record.fields);
    if (!login) return {TFtpStatus::BadPort, record.fields.port, 0, {}};
    // A name the program never records is never fetched either.
    if (ArchiveName(record.fileName, SYSTEMTIME{}) != record.fileName)
        return {TFtpStatus::NoRecord, record.fileName, 0, {}};

    // A fresh file of its own: nothing left by an upload or an earlier
    // download can pass for what the server sends now.
    wchar_t temp[MAX_PATH] = {};
    // With 0 as the unique number, GetTempFileNameW creates an empty file under a new name.
    // Download opens it with TRUNCATE_EXISTING, which needs that file to exist.
    if (!::GetTempFileNameW(tempFolder.c_str(), L"kvf", 0, temp)) return {TFtpStatus::LocalFailed, LastErrorText(), 0, {}};
    const std::wstring file = temp;
    // Every failure after this point goes through discard, so the temporary file is never left
    // behind.
    auto discard = [&file](TFtpResult r) {
        ::DeleteFileW(file.c_str());
        return r;
    };

    TFtpSession session;
    if (!session.Connect(*login, keepGoing)) return discard(Failure(ConnectStatus(session), session));
    const TTransfer got = session.Download(record.fileName, file, progress);
    if (got != TTransfer::Done) return discard(Failure(TransferStatus(got), session));
    // The connection is closed before the local hash, which can take long on a large archive.
    session.Disconnect();
    const std::optional<std::wstring> sha256 = FileSha256(file);
    if (!sha256) return discard({TFtpStatus::LocalFailed, LastErrorText(), 0, {}});
    // A record without a hash never verifies, so a file that cannot be checked is not handed over.
    if (record.sha256.empty() || *sha256 != record.sha256) return discard({TFtpStatus::HashMismatch, {}, 0, {}});
    // The caller now owns the verified temporary file and must delete it.
    return {TFtpStatus::Done, {}, 0, file};
}

} // namespace kvn::ftp
