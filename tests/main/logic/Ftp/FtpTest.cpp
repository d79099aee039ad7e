// The FTP backup against a real server on loopback (tests/support/ftp_server.py,
// started by ctest; its folder is the build's ftp-test, D:\ftp-test here).
#include <winsock2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../DbTestSupport.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/Database.h"
#include "logic/Ftp/FtpBackup.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::ftp;

namespace {

// The server's folder: it writes its port to the file named port here and serves the root
// subfolder.
const std::wstring kServerFolder = L"D:\\ftp-test\\";

// The port as written by the server, trimmed of surrounding white space; it is empty when the file
// is missing, which SetUp rejects.
std::wstring ServerPort() { return kv::Trim(kv::AnsiToWide(kvtest::ReadFileBytes(kServerFolder + L"port"))); }

// Makes bytes with a linear congruential step, taking the bits from 16 up of each new state. The
// same size and seed always give the same content, so downloaded bytes can be compared with a
// fresh call.
std::string Pattern(size_t size, unsigned seed = 7) {
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return s;
}

// folder must end in a backslash, because the * is appended directly; a missing folder gives an
// empty list, and subfolders are skipped.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW d;
    HANDLE h = ::FindFirstFileW((folder + L"*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(d.cFileName);
    } while (::FindNextFileW(h, &d));
    ::FindClose(h);
    return names;
}

// Each test gets its own scratch folder holding Data, Recycled and Temp, with the list tables
// opened in Data; the server is the one thing shared.
struct FtpFixture : ::testing::Test {
    kvtest::ScratchDir dir;
    UserLists lists;
    std::wstring temp;
    // One archive name per test: the tests share the server.
    std::wstring name = kvtest::CurrentTestName() + L".zip";

    // Fails early when the server port is unknown, since every server test would otherwise fail
    // only when it tries to connect.
    void SetUp() override {
        ASSERT_TRUE(lists.Open(dir.mkdir(L"Data"), dir.mkdir(L"Recycled") + L"\\").lists.opened);
        temp = dir.mkdir(L"Temp") + L"\\";
        ASSERT_FALSE(ServerPort().empty());
    }
    // A login that may write. Judging by how the tests below set them, the fields are session
    // name, host, port, folder, user and password.
    TConnectionFields Backup() const { return {L"Home", L"127.0.0.1", ServerPort(), L"/", L"backup", L"s3cret!"}; }
    // A login that the server lets read but not write, as the 550 test shows.
    TConnectionFields Reader() const { return {L"Look", L"127.0.0.1", ServerPort(), L"/", L"reader", L"look"}; }
    // Writes the archive into Temp under the test's own name, so uploads go under that name.
    std::wstring Archive(size_t size, unsigned seed = 7) { return dir.write(L"Temp\\" + name, Pattern(size, seed)); }
    // Where an uploaded archive lands on the server side's disk.
    std::wstring OnServer() const { return kServerFolder + L"root\\" + name; }
    // Expects exactly one backup record; when there is none it returns an empty record so the test
    // can go on.
    TBackupRecord OnlyRecord() {
        std::vector<TBackupRecord> records = LoadBackups(lists.FTPBackup);
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? TBackupRecord{} : records.front();
    }
};

} // namespace

TEST(FtpNames, ArchiveNameTable) {
    // Only the time is set. A blank name becomes hour, minute, second and milliseconds without
    // padding, so 9, 5, 3 and 42 give 95342.zip.
    SYSTEMTIME t{};
    t.wHour = 9, t.wMinute = 5, t.wSecond = 3, t.wMilliseconds = 42;
    struct Case {
        const wchar_t* typed;
        const wchar_t* name;   // nullptr: refused
    } cases[] = {
        {L"", L"95342.zip"},          {L"  ", L"95342.zip"},        {L"week", L"week.zip"},
        {L"week.zip", L"week.zip"},   {L"week.7z", L"week.7z"},     {L" my backup ", L"my backup.zip"},
        {L"..", nullptr},             {L"../up.zip", nullptr},      {L"..\\up.zip", nullptr},
        {L"a/b.zip", nullptr},        {L"C:\\x.zip", nullptr},      {L"c:x.zip", nullptr},
        {L"nul", nullptr},            {L"com1.zip", nullptr},       {L"x.zip:stream", nullptr},
        {L"week.", nullptr},          {L"a..zip", nullptr},         {L"a*.zip", nullptr},
    };
    // Names are trimmed and get .zip when they have no extension. Refused are names that could
    // leave the folder or name a device, stream or drive, names ending in a dot, and names holding
    // .. or wildcards.
    for (const Case& c : cases) {
        std::optional<std::wstring> got = ArchiveName(c.typed, t);
        // got is optional, and a refused name gives an empty optional.
        if (c.name) EXPECT_EQ(got, std::wstring(c.name)) << c.typed;
        else EXPECT_FALSE(got) << c.typed;
    }
}

TEST(FtpNames, PortAndFolder) {
    // A blank port means the default 21 and spaces around the digits are allowed; 0, values above
    // 65535, signs and trailing letters are refused.
    EXPECT_EQ(PortNumber(L""), 21);
    EXPECT_EQ(PortNumber(L" 2121 "), 2121);
    EXPECT_EQ(PortNumber(L"65535"), 65535);
    for (const wchar_t* bad : {L"0", L"65536", L"21a", L"-21", L"999999"}) EXPECT_FALSE(PortNumber(bad)) << bad;
    EXPECT_EQ(PortText(L""), L"21");
    // A blank folder means the root /, and spaces around a folder are trimmed.
    EXPECT_EQ(RemoteFolder(L"   "), L"/");
    EXPECT_EQ(RemoteFolder(L" /backups "), L"/backups");
}

TEST_F(FtpFixture, UploadReportsProgressAndRecordsTheArchiveWithItsHash) {
    // 300 KiB plus 17 bytes, so the transfer takes several chunks and ends on a partial one.
    const std::wstring archive = Archive(300 * 1024 + 17);
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    TConnectionFields fields = Backup();
    fields.dir = L"  ";   // blank folder: the server's root
    // Progress gets bytes done and the total; returning true keeps the transfer going.
    const TFtpResult r = UploadBackup(fields, archive, lists.FTPBackup, [&](std::int64_t done, std::int64_t total) {
        seen.emplace_back(done, total);
        return true;
    });
    ASSERT_EQ(r.status, TFtpStatus::Done) << r.reply;
    // The server's copy matches the local archive byte for byte.
    EXPECT_EQ(kvtest::ReadFileBytes(OnServer()), kvtest::ReadFileBytes(archive));

    ASSERT_GE(seen.size(), 3u);   // several chunks, each step forward
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
    const std::int64_t size = 300 * 1024 + 17;
    // The last call reports the whole size as both done and total.
    EXPECT_EQ(seen.back().first, size);
    EXPECT_EQ(seen.back().second, size);

    // The record stores the blank folder as the root / and keeps the password as typed.
    const TBackupRecord rec = OnlyRecord();
    EXPECT_EQ(rec.fileName, name);
    EXPECT_EQ(rec.fields.dir, L"/");
    EXPECT_EQ(rec.fields.password, L"s3cret!");
    // The hash is the SHA-256 of the local archive in 64 hex characters; downloads are checked
    // against it.
    EXPECT_EQ(rec.sha256, FileSha256(archive).value());
    EXPECT_EQ(rec.sha256.size(), 64u);
    EXPECT_FALSE(rec.date.empty());
    // The server's SIZE reply gives the size (the client's own size call
    // gives 0 under Wine).
    TFtpSession session;
    // LoginFrom's result is dereferenced straight away; the Backup fields are expected to give a
    // login.
    ASSERT_TRUE(session.Connect(*LoginFrom(Backup())));
    EXPECT_EQ(session.Size(name), 300 * 1024 + 17) << session.LastReply() << " / " << session.Error();
    // A missing file gives no size at all rather than 0.
    EXPECT_FALSE(session.Size(L"missing.zip"));
}

TEST_F(FtpFixture, KnownDigest) {
    EXPECT_EQ(FileSha256(dir.write(L"abc.txt", "abc")),
              L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(FileSha256(dir.write(L"empty.txt", "")),
              L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A missing file gives no digest rather than an empty string.
    EXPECT_FALSE(FileSha256(dir / L"none.txt"));
}

TEST_F(FtpFixture, SavedConnectionsRoundTripWithTheirPasswordSealed) {
    TConnectionFields a = Backup();
    // Rows are keyed by session name with its case kept: the same name updates the row, while HOME
    // next to Home is a row of its own.
    ASSERT_TRUE(SaveConnection(lists.FTPConnections, a));
    a.host = L"localhost";   // same name: the row is updated
    ASSERT_TRUE(SaveConnection(lists.FTPConnections, a));
    TConnectionFields b = Reader();
    b.session = L"HOME";   // differs only in case: a row of its own
    ASSERT_TRUE(SaveConnection(lists.FTPConnections, b));

    // A blank name would be a row the list shows as nothing.
    for (const wchar_t* blank : {L"", L"   "}) {
        TConnectionFields c = Reader();
        c.session = blank;
        // Blank and space-only names are refused.
        EXPECT_FALSE(SaveConnection(lists.FTPConnections, c));
    }

    // Rows come back in the order they were first saved, with their passwords readable again.
    std::vector<TSavedConnection> saved = LoadConnections(lists.FTPConnections);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].fields.session, L"Home");
    EXPECT_EQ(saved[0].fields.host, L"localhost");
    EXPECT_EQ(saved[0].fields.password, L"s3cret!");
    EXPECT_EQ(saved[1].fields.password, L"look");

    // The table file holds no password in clear.
    const std::wstring file = lists.FTPConnections.Owner().File();
    // The lists are closed before the file is read directly, and reopened afterwards.
    lists.Close();
    // Both stored passwords are longer than 16 in the column, so neither is stored as typed.
    EXPECT_EQ(dbtest::Raw(file, "SELECT count(*) FROM FTPConnections WHERE length(Password) > 16"), "2");
    const std::string bytes = kvtest::ReadFileBytes(file);
    for (const char* clear : {"s3cret!", "look"}) EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
    const std::wstring wide = L"s3cret!";
    // Neither password appears in the file's bytes, whether as narrow text or as UTF-16, where
    // wchar_t takes two bytes on Windows.
    EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)), std::string::npos);
    ASSERT_TRUE(lists.Open(dir / L"Data", dir / L"Recycled\\").lists.opened);

    // A saved login works as typed.
    TFtpSession session;
    // The saved fields log in, so the sealed password comes back as typed.
    EXPECT_TRUE(session.Connect(*LoginFrom(saved[1].fields)));

    // Removal by name ignores case: home removes both Home and HOME and returns 2.
    EXPECT_EQ(RemoveConnection(lists.FTPConnections, L"home"), 2);
    EXPECT_TRUE(LoadConnections(lists.FTPConnections).empty());
}

TEST_F(FtpFixture, DownloadLandsInAFreshFileAndMatchesTheUpload) {
    const std::wstring archive = Archive(200 * 1024 + 5);
    const std::string sent = kvtest::ReadFileBytes(archive);
    // An empty progress function is accepted.
    ASSERT_EQ(UploadBackup(Backup(), archive, lists.FTPBackup, {}).status, TFtpStatus::Done);
    // A stale copy under the archive's name in Temp is never what is used.
    kvtest::WriteFileBytes(archive, "stale");

    std::int64_t lastDone = 0, lastTotal = 0;
    const TFtpResult r = DownloadBackup(OnlyRecord(), temp, [&](std::int64_t done, std::int64_t total) {
        lastDone = done, lastTotal = total;
        return true;
    });
    ASSERT_EQ(r.status, TFtpStatus::Done) << r.reply;
    // The download goes to a new file in temp, not over the archive's own name; paths are compared
    // in lower case because Windows paths ignore case.
    EXPECT_NE(kv::LowerCase(r.file), kv::LowerCase(archive));
    EXPECT_EQ(kv::LowerCase(kv::ExtractFilePath(r.file)), kv::LowerCase(temp));
    EXPECT_EQ(kvtest::ReadFileBytes(r.file), sent);
    EXPECT_EQ(lastDone, static_cast<std::int64_t>(sent.size()));
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(sent.size()));
    // The stale file is left as it was.
    EXPECT_EQ(kvtest::ReadFileBytes(archive), "stale");
}

TEST_F(FtpFixture, BackupSentFetchedAndRestoredAfterTheFolderWasDeleted) {
    const std::wstring docs = dir.mkdir(L"Docs");
    dir.write(L"Docs\\letter.txt", "Dear reader");
    dir.write(L"Docs\\Photos\\beach.jpg", Pattern(70000));
    const std::wstring archive = temp + name;
    // Builds an archive of the Docs folder, protected with the password pw.
    const auto built = backup::WriteBackupArchive(
        backup::BuildBackupList({{docs, backup::TSelectionKind::Folder}}, {}), archive, {.password = L"pw"}, {}, {});
    ASSERT_EQ(built.outcome, backup::TOutcome::Done) << built.error;
    ASSERT_EQ(UploadBackup(Backup(), archive, lists.FTPBackup, {}).status, TFtpStatus::Done);
    // Where its files go is known before the archive is fetched back.
    EXPECT_EQ(RecordedPaths(lists.FTPBackup, OnlyRecord()),
              backup::BuildBackupList({{docs, backup::TSelectionKind::Folder}}, {}));
    ::DeleteFileW(archive.c_str());
    // The folder and the local archive are both gone, so the restore can only come from the
    // server's copy.
    kvtest::RemoveTree(docs);
    ASSERT_FALSE(kvtest::PathExists(docs));

    const TFtpResult got = DownloadBackup(OnlyRecord(), temp, {});
    ASSERT_EQ(got.status, TFtpStatus::Done) << got.reply;
    // The path list is read from the archive first; the restore plan is built from it and puts the
    // files back where they were.
    const backup::TPathListResult list = backup::ReadBackupPathList(got.file, L"pw");
    ASSERT_TRUE(list.ok) << list.error;
    const backup::TRestorePlan plan = backup::PlanRestore(list.paths);
    ASSERT_FALSE(plan.Refused()) << plan.refusedReason;
    const backup::TRestoreResult r = backup::RestoreBackup(got.file, L"pw", plan, {});
    EXPECT_EQ(r.outcome, backup::TOutcome::Done) << r.error;
    EXPECT_EQ(kvtest::ReadFileBytes(docs + L"\\letter.txt"), "Dear reader");
    EXPECT_EQ(kvtest::ReadFileBytes(docs + L"\\Photos\\beach.jpg"), Pattern(70000));
}

TEST_F(FtpFixture, TamperedArchiveIsRefusedByItsHash) {
    ASSERT_EQ(UploadBackup(Backup(), Archive(100 * 1024), lists.FTPBackup, {}).status, TFtpStatus::Done);
    // The server's copy is changed in place through its folder. One bit is flipped so the size
    // stays the same, and a check by size alone could not catch it.
    std::string changed = kvtest::ReadFileBytes(OnServer());
    changed[50000] ^= 1;   // same size, one bit
    kvtest::WriteFileBytes(OnServer(), changed);
    ::DeleteFileW((temp + name).c_str());

    // The download fails on the hash and leaves no file in temp.
    const TFtpResult r = DownloadBackup(OnlyRecord(), temp, {});
    EXPECT_EQ(r.status, TFtpStatus::HashMismatch);
    EXPECT_TRUE(r.file.empty());
    EXPECT_TRUE(FilesIn(temp).empty());

    TBackupRecord unhashed = OnlyRecord();   // a row without a hash cannot be checked
    unhashed.sha256.clear();
    // Even with valid bytes back on the server, a record with an empty hash is refused.
    kvtest::WriteFileBytes(OnServer(), Pattern(100 * 1024));
    EXPECT_EQ(DownloadBackup(unhashed, temp, {}).status, TFtpStatus::HashMismatch);
    EXPECT_TRUE(FilesIn(temp).empty());
}

TEST_F(FtpFixture, ReadOnlyUserGetsTheServers550) {
    // The server refuses the reader's upload with 550, which is reported as Refused with both the
    // code and the reply text; no record and no server file are left.
    const TFtpResult r = UploadBackup(Reader(), Archive(10 * 1024), lists.FTPBackup, {});
    EXPECT_EQ(r.status, TFtpStatus::Refused);
    EXPECT_EQ(r.replyCode, 550);
    EXPECT_NE(r.reply.find(L"550"), std::wstring::npos) << r.reply;
    EXPECT_TRUE(LoadBackups(lists.FTPBackup).empty());
    EXPECT_FALSE(kvtest::PathExists(OnServer()));
}

TEST_F(FtpFixture, LoginAndFolderFailuresAndAMissingFile) {
    TConnectionFields wrong = Backup();
    wrong.password = L"nope";
    // A wrong password and a missing remote folder both end as ConnectFailed; for the folder, the
    // server's 550 is kept.
    EXPECT_EQ(UploadBackup(wrong, Archive(1024), lists.FTPBackup, {}).status, TFtpStatus::ConnectFailed);
    TConnectionFields folder = Backup();
    folder.dir = L"/no/such/folder";
    const TFtpResult f = UploadBackup(folder, Archive(1024), lists.FTPBackup, {});
    EXPECT_EQ(f.status, TFtpStatus::ConnectFailed);
    EXPECT_EQ(f.replyCode, 550) << f.reply;
    TConnectionFields port = Backup();
    port.port = L"ftp";
    // A port that is not a number fails as BadPort before any connection is made.
    EXPECT_EQ(UploadBackup(port, Archive(1024), lists.FTPBackup, {}).status, TFtpStatus::BadPort);
    // An archive that cannot be read is named by the system's words and code.
    const TFtpResult local = UploadBackup(Backup(), dir / L"none.zip", lists.FTPBackup, {});
    EXPECT_EQ(local.status, TFtpStatus::LocalFailed);
    // System error 2 is the file-not-found code. No record is made for any failed upload.
    EXPECT_TRUE(local.reply.ends_with(L", system error 2")) << kv::WideToUtf8(local.reply);
    EXPECT_TRUE(LoadBackups(lists.FTPBackup).empty());

    ::DeleteFileW((temp + name).c_str());
    // A record naming an archive the server never got: the download is refused with the server's
    // 550 and leaves no file.
    TBackupRecord gone{0, L"x", Backup(), L"never-uploaded.zip", std::wstring(64, L'0')};
    const TFtpResult d = DownloadBackup(gone, temp, {});
    EXPECT_EQ(d.status, TFtpStatus::Refused);
    EXPECT_EQ(d.replyCode, 550) << d.reply;
    EXPECT_TRUE(FilesIn(temp).empty());
}

TEST_F(FtpFixture, CancelMidUploadRecordsNothingAndLeavesNothingOnTheServer) {
    int calls = 0;
    // The callback says stop from its third call on, unless nothing has been sent yet (done is 0),
    // so the stop falls in the middle of a 1 MiB transfer.
    const TFtpResult r = UploadBackup(Backup(), Archive(1024 * 1024), lists.FTPBackup,
                                      [&](std::int64_t done, std::int64_t) { return ++calls < 3 || done == 0; });
    EXPECT_EQ(r.status, TFtpStatus::Cancelled);
    EXPECT_TRUE(LoadBackups(lists.FTPBackup).empty());
    // Nothing is recorded, and no partial upload is left on the server.
    EXPECT_FALSE(kvtest::PathExists(OnServer()));
}

TEST_F(FtpFixture, CancelMidDownloadLeavesNoPartialFile) {
    ASSERT_EQ(UploadBackup(Backup(), Archive(1024 * 1024), lists.FTPBackup, {}).status, TFtpStatus::Done);
    ::DeleteFileW((temp + name).c_str());
    std::int64_t stoppedAt = 0;
    const TFtpResult r = DownloadBackup(OnlyRecord(), temp, [&](std::int64_t done, std::int64_t) {
        stoppedAt = done;
        // Asks to stop once 128 KiB or more has arrived.
        return done < 128 * 1024;
    });
    EXPECT_EQ(r.status, TFtpStatus::Cancelled);
    // The stop came part way: after some bytes had arrived, before the whole MiB.
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 1024 * 1024);
    // The partial file is removed from temp.
    EXPECT_TRUE(r.file.empty());
    EXPECT_TRUE(FilesIn(temp).empty());
    // The server's copy is whole and still fetches.
    const TFtpResult again = DownloadBackup(OnlyRecord(), temp, {});
    ASSERT_EQ(again.status, TFtpStatus::Done) << again.reply;
    EXPECT_EQ(kvtest::ReadFileBytes(again.file), Pattern(1024 * 1024));
}

TEST_F(FtpFixture, RecordsAreFoundAndForgottenByDateAndName) {
    ASSERT_EQ(UploadBackup(Backup(), Archive(2048), lists.FTPBackup, {}).status, TFtpStatus::Done);
    const TBackupRecord rec = OnlyRecord();
    // FindBackup must match both the date and the file name.
    EXPECT_TRUE(FindBackup(lists.FTPBackup, rec.date, name));
    EXPECT_FALSE(FindBackup(lists.FTPBackup, rec.date, L"other.zip"));
    // Deleting with a name that does not match removes nothing.
    EXPECT_EQ(DeleteBackupRecords(lists.FTPBackup, rec.date, L"other.zip"), 0);
    EXPECT_EQ(DeleteBackupRecords(lists.FTPBackup, rec.date, name), 1);
    EXPECT_TRUE(LoadBackups(lists.FTPBackup).empty());
    EXPECT_TRUE(kvtest::PathExists(OnServer()));   // the server's archive stays

    TFtpSession session;
    ASSERT_TRUE(session.Connect(*LoginFrom(Backup())));
    // True when the server's listing of the folder names the archive; a failed listing counts as
    // not listed.
    auto listed = [&] {
        const auto names = session.List();
        return names && std::find(names->begin(), names->end(), name) != names->end();
    };
    EXPECT_TRUE(listed());
    EXPECT_TRUE(session.Delete(name));
    EXPECT_FALSE(listed());
    // Deleting the archive a second time fails with the server's 550.
    EXPECT_FALSE(session.Delete(name));
    EXPECT_EQ(session.LastReplyCode(), 550) << session.LastReply();
}

TEST_F(FtpFixture, ArchiveSentAgainKeepsOneRowThatFetchesItsNewestCopy) {
    // The first upload is 4096 bytes from seed 1.
    ASSERT_EQ(UploadBackup(Backup(), Archive(4096, 1), lists.FTPBackup, {}).status, TFtpStatus::Done);
    const TBackupRecord first = OnlyRecord();
    TConnectionFields again = Backup();
    again.dir = L" ";   // the same folder, typed otherwise
    // Host and folder are trimmed before they are matched, so this upload counts as the same
    // archive.
    again.host = L" 127.0.0.1 ";
    const std::wstring newer = Archive(6000, 2);
    ASSERT_EQ(UploadBackup(again, newer, lists.FTPBackup, {}).status, TFtpStatus::Done);

    // There is still one row, now holding the newer hash, and downloading it fetches the newer
    // 6000 bytes.
    const TBackupRecord rec = OnlyRecord();
    EXPECT_EQ(rec.fileName, name);
    EXPECT_EQ(rec.sha256, FileSha256(newer).value());
    EXPECT_NE(rec.sha256, first.sha256);
    const TFtpResult got = DownloadBackup(rec, temp, {});
    ASSERT_EQ(got.status, TFtpStatus::Done) << got.reply;
    EXPECT_EQ(kvtest::ReadFileBytes(got.file), Pattern(6000, 2));
}

TEST_F(FtpFixture, OneRowPerArchiveOnItsServerFolderAndLogin) {
    // Two date values, tuesday being the later one; only their order and equality matter here.
    const db::TDateTime monday = 46000.5, tuesday = 46001.5;
    TConnectionFields home = Backup();
    home.dir = L"/week";
    home.port = L"";
    // The first row has a blank port, so the default 21 applies.
    ASSERT_TRUE(RecordUpload(lists.FTPBackup, home, L"a.zip", L"11", monday));
    struct Case {
        const wchar_t *host, *port, *dir, *user, *file;
        bool sameArchive;
    } cases[] = {
        {L"127.0.0.1", L"21", L"/week", L"backup", L"a.zip", true},
        {L"127.0.0.1", L" 021", L"/week/", L"backup", L"a.zip", true},
        {L"LocalHost", L"21", L"/week", L"backup", L"a.zip", false},
        {L"127.0.0.1", L"2121", L"/week", L"backup", L"a.zip", false},
        {L"127.0.0.1", L"21", L"/Week", L"backup", L"a.zip", false},
        {L"127.0.0.1", L"21", L"/week", L"reader", L"a.zip", false},
        {L"127.0.0.1", L"21", L"/week", L"backup", L"A.zip", false},
    };
    // Each case records a second upload under another session name and checks whether it merged
    // into the first row. A blank port matches 21 and 021 with spaces, and a trailing slash on the
    // folder is ignored. A different host, port number, folder case, user or file-name case each
    // makes a new row.
    for (const Case& c : cases) {
        TConnectionFields f{L"other name", c.host, c.port, c.dir, c.user, L"pw"};
        ASSERT_TRUE(RecordUpload(lists.FTPBackup, f, c.file, L"22", tuesday));
        const std::vector<TBackupRecord> records = LoadBackups(lists.FTPBackup);
        EXPECT_EQ(records.size(), c.sameArchive ? 1u : 2u) << c.host << c.port << c.dir << c.user << c.file;
        // The rows and the loaded records agree in count, so a merge replaces the row rather than
        // hiding one.
        EXPECT_EQ(lists.FTPBackup.Rows().size(), records.size());
        // The newest upload's row holds its hash and date.
        const std::vector<db::Row> rows = lists.FTPBackup.Rows();
        // Whichever row holds hash 22 carries the later date.
        const auto newest = std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.Text("SHA256") == L"22"; });
        ASSERT_NE(newest, rows.end());
        EXPECT_EQ(newest->Date("Date"), tuesday);
        // Back to the one archive of the first upload.
        for (const db::Row& row : rows) ASSERT_TRUE(lists.FTPBackup.Delete(row.Id()));
        ASSERT_TRUE(RecordUpload(lists.FTPBackup, home, L"a.zip", L"11", monday));
    }
}

TEST_F(FtpFixture, OlderRowsOfOneArchiveShowAsItsNewestAndGoWithIt) {
    // Rows an older version appended for every upload of the same archive.
    const TConnectionFields f = Backup();
    // Three rows for a.zip are appended directly, out of date order; LoadBackups shows them as one
    // record carrying the newest row's hash.
    for (const auto& [when, hash] : {std::pair{46003.5, L"new"}, {46001.5, L"old"}, {46002.5, L"mid"}})
        ASSERT_TRUE(lists.FTPBackup.Append({{"Date", db::Value::Date(when)},
                                            {"Session", f.session},
                                            {"Host", f.host},
                                            {"Port", f.port},
                                            {"Dir", f.dir},
                                            {"User", f.user},
                                            {"Password", f.password},
                                            {"FileName", std::wstring(L"a.zip")},
                                            {"SHA256", std::wstring(hash)}}));
    // A different archive, to show that it stays apart from a.zip.
    ASSERT_TRUE(RecordUpload(lists.FTPBackup, f, L"b.zip", L"other", 46000.5));
    std::vector<TBackupRecord> records = LoadBackups(lists.FTPBackup);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].sha256, L"new");
    EXPECT_EQ(records[1].fileName, L"b.zip");

    // Deleting by the shown record's date and name removes all three a.zip rows, not only the
    // newest.
    EXPECT_EQ(DeleteBackupRecords(lists.FTPBackup, records[0].date, L"a.zip"), 3);
    records = LoadBackups(lists.FTPBackup);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fileName, L"b.zip");
}

// A server that takes the connection and never greets: a stop while the
// connection is being made ends it at once, as Cancelled, and the session
// connects to a real server afterwards.
TEST_F(FtpFixture, StopWhileConnectingToASilentServer) {
    WSADATA wsa;
    // Winsock has to be started before a socket is made; it is cleaned up at the end of the test.
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    SOCKET silent = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(silent, INVALID_SOCKET);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    // at still holds port 0, so the system picks a free loopback port, which getsockname reads
    // back.
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // The system accepts connections into the backlog, but nothing ever reads or writes on them,
    // so no greeting is sent.
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size), 0);
    TConnectionFields fields = Backup();
    fields.port = std::to_wstring(ntohs(at.sin_port));

    int asked = 0;
    TFtpSession session;
    // The stop function is asked repeatedly while Connect waits. It answers false on its tenth
    // call, and Connect then returns false with asked at exactly 10.
    EXPECT_FALSE(session.Connect(*LoginFrom(fields), [&] { return ++asked < 10; }));
    EXPECT_TRUE(session.Cancelled());
    EXPECT_FALSE(session.Connected());
    EXPECT_EQ(asked, 10);
    // The last argument is asked while connecting; answering false at once gives Cancelled and
    // records nothing.
    const TFtpResult r = UploadBackup(fields, Archive(1024), lists.FTPBackup, {}, [] { return false; });
    EXPECT_EQ(r.status, TFtpStatus::Cancelled);
    EXPECT_TRUE(LoadBackups(lists.FTPBackup).empty());

    // The same session object then connects to the real server, and its cancelled state is
    // cleared.
    EXPECT_TRUE(session.Connect(*LoginFrom(Backup()), [] { return true; })) << session.Error();
    EXPECT_FALSE(session.Cancelled());
    ::closesocket(silent);
    ::WSACleanup();
}
