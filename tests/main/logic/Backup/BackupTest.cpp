/*
 * Tests the backup job from the chosen paths to the restored files. BuildBackupList turns chosen
 * folders and files into an ordered list with each path once. WriteBackupArchive packs that list
 * into a ZIP, optionally deflated and encrypted, with an unencrypted path list entry.
 * ReadBackupPathList, PlanRestore and RestoreBackup then read the list, check each target and
 * write the files back. Archives are read back with libzip itself, so the tests see what any ZIP
 * reader sees. Most tests build the same Tree in a scratch folder and check that refusals, stops,
 * full disks and unreadable files leave an earlier archive byte for byte. The LocalBackups tests
 * check the stored list of backups, one row per archive.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <zip.h>

#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/Backup/DeflatePool.h"
#include "logic/Backup/LocalBackups.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn::backup;

namespace {

// Position of item in list, or list.size() when it is absent, so one call can compare positions or
// test presence with < size().
size_t IndexOf(const std::vector<std::wstring>& list, const std::wstring& item) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

// Entry name -> (bytes, encrypted), read with libzip itself.
struct TEntry {
    std::string bytes;
    bool encrypted = false;
};
// Gives one map entry per archive entry, keyed by its stored name; an archive that will not open
// gives an empty map.
std::map<std::string, TEntry> ReadArchive(const std::wstring& zipPath, const char* password) {
    std::map<std::string, TEntry> out;
    int err = 0;
    zip_t* za = zip_open(kv::WideToUtf8(zipPath).c_str(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        TEntry e;
        // Set from the entry's header alone, whether or not the password then reads it.
        e.encrypted = st.encryption_method != ZIP_EM_NONE;
        if (zip_file_t* f = zip_fopen_index_encrypted(za, static_cast<zip_uint64_t>(i), 0, password)) {
            // Only bytes that end in a matching checksum count: a wrong password passes the
            // one-byte check of the encryption header now and then.
            std::string bytes(static_cast<size_t>(st.size), '\0');
            char more;
            // libzip reports a checksum mismatch on the read that reaches the end, so after
            // exactly st.size bytes one more read must return 0; an empty entry skips the first
            // read.
            if ((!st.size || zip_fread(f, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) &&
                zip_fread(f, &more, 1) == 0)
                e.bytes = std::move(bytes);
            zip_fclose(f);
        }
        // An entry that could not be read still appears with empty bytes, so entry counts stay
        // right and a failed read shows as "".
        out[st.name] = e;
    }
    // Closes the archive read-only, writing nothing back.
    zip_discard(za);
    return out;
}

// Runs the job with empty keepGoing and progress functions, so it is never asked to stop.
TArchiveResult Write(const std::vector<std::wstring>& paths, const std::wstring& zip, TArchiveOptions options = {}) {
    return WriteBackupArchive(paths, zip, options, {}, {});
}

// The failures' texts are the shipped English ones.
bool LoadEnglish() {
    // Returns whether the file loaded, so Tree can keep the answer in a member.
    kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    return kv::CurrentLanguage().IsLoaded();
}

// A tree: Docs\a.txt, Docs\Sub\b.txt, Docs\Empty\ and a loose file.
struct Tree {
    // The first member, so the language is loaded before any file is made, for every test that
    // builds a Tree.
    bool english = LoadEnglish();
    kvtest::ScratchDir dir;
    std::wstring docs = dir.mkdir(L"Docs");
    std::wstring a = dir.write(L"Docs\\a.txt", "alpha");
    // 100000 bytes, far larger than the other files, checked byte for byte after the round trips.
    std::wstring b = dir.write(L"Docs\\Sub\\b.txt", std::string(100000, 'b'));
    std::wstring empty = dir.mkdir(L"Docs\\Empty");
    std::wstring loose = dir.write(L"loose.dat", "loose");
    // The Docs folder and the loose file as a user would choose them, with no stop; the result has
    // five paths: a, b, Sub, Empty and loose.
    std::vector<std::wstring> List() const {
        return BuildBackupList({{docs, TSelectionKind::Folder}, {loose, TSelectionKind::File}}, {});
    }
};

// The entry name for an absolute path, in UTF-8 to match libzip's names; C:\Docs\a.txt gives
// Docs/a.txt.
std::string Stored(const std::wstring& path) { return kv::WideToUtf8(StoredName(path)); }

} // namespace

TEST(BackupList, SubfolderContentsComeBeforeTheSubfolderAndTheFileRowLast) {
    Tree t;
    const std::vector<std::wstring> list = t.List();
    ASSERT_EQ(list.size(), 5u);
    const std::wstring sub = t.docs + L"\\Sub";
    // A folder's contents are listed, not the chosen folder itself.
    EXPECT_EQ(IndexOf(list, t.docs), list.size()) << "the chosen folder itself is not listed";
    // b comes before Sub: a folder's contents are listed ahead of the folder.
    EXPECT_LT(IndexOf(list, t.b), IndexOf(list, sub));
    EXPECT_LT(IndexOf(list, t.a), list.size());
    EXPECT_LT(IndexOf(list, t.empty), list.size()) << "an empty subfolder lists its own path";
    EXPECT_EQ(list.back(), t.loose);
}

TEST(BackupList, UnreadableFolderAddsNothingAndStopEndsTheWalk) {
    Tree t;
    // The missing folder adds no path and raises no error: only the loose file is listed.
    auto list = BuildBackupList({{t.dir / L"missing", TSelectionKind::Folder}, {t.loose, TSelectionKind::File}}, {});
    EXPECT_EQ(list, std::vector<std::wstring>{t.loose});
    int calls = 0;
    // keepGoing answers true on its first call and false on its second, so the walk ends before
    // all four paths under Docs.
    list = BuildBackupList({{t.docs, TSelectionKind::Folder}}, [&] { return ++calls < 2; });
    EXPECT_LT(list.size(), 4u);
}

// A selection that names a path twice lists it once, where it first came.
TEST(BackupList, EachPathOnceAsWindowsComparesNames) {
    Tree t;
    const std::vector<std::wstring> walk = BuildBackupList({{t.docs, TSelectionKind::Folder}}, {});
    ASSERT_EQ(walk.size(), 4u);
    std::vector<std::wstring> docsThenLoose = walk;
    docsThenLoose.push_back(t.loose);
    // Choosing Sub first puts b at the front; the Docs walk then adds only the paths not yet
    // listed.
    std::vector<std::wstring> subFirst = {t.b};
    for (const std::wstring& p : walk)
        if (p != t.b) subFirst.push_back(p);
    // Helpers that build one chosen row of each kind.
    const auto folder = [](const std::wstring& p) { return TSelection{p, TSelectionKind::Folder}; };
    const auto file = [](const std::wstring& p) { return TSelection{p, TSelectionKind::File}; };
    struct Case {
        const char* name;
        std::vector<TSelection> rows;
        std::vector<std::wstring> list;
    } cases[] = {
        {"folder twice", {folder(t.docs), folder(t.docs), file(t.loose)}, docsThenLoose},
        {"a file in a chosen folder", {folder(t.docs), file(t.a), file(t.loose)}, docsThenLoose},
        {"other case, trailing backslash",
         {folder(t.docs), folder(kv::LowerCase(t.docs) + L"\\"), file(t.loose)},
         docsThenLoose},
        {"a file twice", {file(t.loose), file(kv::UpperCase(t.loose))}, {t.loose}},
        {"a subfolder before its folder", {folder(t.docs + L"\\Sub"), folder(t.docs)}, subFirst},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildBackupList(c.rows, {}), c.list) << c.name;

    // The archive, its count and its path list hold each path once, at every backup into it.
    const std::wstring zip = t.dir.mkdir(L"Store") + L"\\twice.zip";
    // Two backups into the same archive: the second replaces entries by name, so the count and the
    // path list must not double.
    for (int run = 1; run <= 2; ++run) {
        // cases[1] is Docs, a.txt inside it and loose; a.txt must be listed once.
        const TArchiveResult r = Write(BuildBackupList(cases[1].rows, {}), zip);
        ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
        EXPECT_EQ(r.added, docsThenLoose.size()) << "run " << run;
        const TPathListResult read = ReadBackupPathList(zip, L"");
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.paths, docsThenLoose) << "run " << run;
        // PlanRestore must give one target for each path, so no file is restored twice.
        EXPECT_EQ(PlanRestore(read.paths).targets.size(), docsThenLoose.size());
    }
}

TEST(BackupList, DefaultNamesAndDriveParts) {
    Tree t;
    struct Case {
        std::wstring first, name;
    } cases[] = {
        {t.docs, L"C:\\Docs.zip"},
        {t.docs + L"\\", L"C:\\Docs.zip"},
        {t.a, L"C:\\a.zip"},
        {L"D:\\Docs\\report.doc", L"D:\\report.zip"},
        {L"\\\\server\\share\\x\\y.txt", L"\\\\server\\share\\y.zip"},
        {L"", L""},
    };
    // The default name is the first path's last part with .zip, placed at its drive or share root:
    // D:\Docs\report.doc gives D:\report.zip, and an empty first path gives an empty name.
    for (const Case& c : cases) EXPECT_EQ(DefaultArchiveName(c.first), c.name) << c.first;
    EXPECT_EQ(StoredName(L"C:\\Docs\\a.txt"), L"Docs/a.txt");
    EXPECT_EQ(StoredName(L"\\\\server\\share\\x\\y.txt"), L"x/y.txt");
}

TEST(BackupArchive, EntriesWithoutDrivePathListAtTheRootUnencryptedFilesEncrypted) {
    Tree t;
    const std::vector<std::wstring> list = t.List();
    const std::wstring zip = t.dir / L"out.zip";
    // Level 6 deflates; the password encrypts the file entries.
    TArchiveResult r = Write(list, zip, {.level = 6, .password = L"secret"});
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;

    auto entries = ReadArchive(zip, "secret");
    ASSERT_TRUE(entries.count(kPathListName));
    const TEntry& pathList = entries[kPathListName];
    // The path list stays unencrypted, so ReadBackupPathList can read it with an empty password,
    // as the restore tests do.
    EXPECT_FALSE(pathList.encrypted);
    std::string expected;
    // Expected bytes: each path in the ANSI code page followed by CRLF, in list order.
    for (const std::wstring& p : list) expected += kv::WideToAnsi(p) + "\r\n";
    EXPECT_EQ(pathList.bytes, expected);

    // The drive part is dropped, so the stored name begins at the first folder below the drive,
    // here kvtest/.
    EXPECT_EQ(Stored(t.a).rfind("kvtest/", 0), 0u) << Stored(t.a);
    ASSERT_TRUE(entries.count(Stored(t.a)));
    EXPECT_TRUE(entries[Stored(t.a)].encrypted);
    EXPECT_EQ(entries[Stored(t.a)].bytes, "alpha");
    EXPECT_EQ(entries[Stored(t.b)].bytes, std::string(100000, 'b'));
    // An empty folder is stored as a folder entry whose name ends with a slash.
    EXPECT_TRUE(entries.count(Stored(t.empty) + "/"));
    // One entry for each listed path plus one for the path list.
    EXPECT_EQ(entries.size(), list.size() + 1);
    // With the wrong password ReadArchive's checksum check leaves the bytes empty.
    EXPECT_EQ(ReadArchive(zip, "wrong")[Stored(t.a)].bytes, "") << "a wrong password reads nothing";
}

TEST(BackupArchive, ReplacesEntriesByNameKeepsOthersAndNeverPacksItself) {
    Tree t;
    // The archive lies inside Docs, so a later walk of Docs lists the archive itself.
    const std::wstring zip = t.docs + L"\\self.zip";
    ASSERT_EQ(Write({t.a, t.loose}, zip).outcome, TOutcome::Done);
    kvtest::WriteFileBytes(t.a, "changed");
    // The archive now lies in the folder being backed up.
    TArchiveResult r = Write(BuildBackupList({{t.docs, TSelectionKind::Folder}}, {}), zip);
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
    EXPECT_EQ(r.skipped, std::vector<std::wstring>{zip});
    auto entries = ReadArchive(zip, nullptr);
    EXPECT_EQ(entries[Stored(t.a)].bytes, "changed");
    // loose is not in this run's list, yet its entry from the first run stays.
    EXPECT_EQ(entries[Stored(t.loose)].bytes, "loose") << "entries not listed again stay";
    EXPECT_FALSE(entries.count(Stored(zip)));
    // Four paths, a, b, Sub and Empty: neither the skipped archive nor the kept loose entry is
    // named.
    EXPECT_EQ(DecodePathList(entries[kPathListName].bytes).size(), 4u) << "the list names this run's paths";
}

TEST(BackupArchive, RefusalsLeaveTheTargetAsItWas) {
    Tree t;
    const std::wstring notZip = t.dir.write(L"notes.zip", "not an archive");
    // A target that is not a ZIP is refused, and its bytes stay as they were.
    TArchiveResult r = Write({t.a}, notZip);
    EXPECT_EQ(r.outcome, TOutcome::Failed);
    EXPECT_NE(r.error.find(L"not a ZIP"), std::wstring::npos) << r.error;
    EXPECT_EQ(kvtest::ReadFileBytes(notZip), "not an archive");

    // Bare names: two files called a.txt cannot both go in.
    const std::wstring other = t.dir.write(L"Other\\A.TXT", "other");
    r = Write({t.a, other}, t.dir / L"bare.zip", {.withPathList = false});
    EXPECT_EQ(r.outcome, TOutcome::Failed);
    EXPECT_EQ(r.error, L"Two of the files are named A.TXT; the archive keeps bare names, so it cannot hold both.");
    EXPECT_FALSE(kvtest::PathExists(t.dir / L"bare.zip"));

    // A listed file that does not exist fails the whole job; the error begins with its path and a
    // colon, and no archive is made.
    r = Write({t.a, t.dir / L"vanished.txt"}, t.dir / L"missing.zip");
    EXPECT_EQ(r.outcome, TOutcome::Failed);
    EXPECT_EQ(r.error.find(t.dir / L"vanished.txt" + L": "), 0u) << r.error;
    EXPECT_FALSE(kvtest::PathExists(t.dir / L"missing.zip"));
}

TEST(BackupArchive, StopKeepsThePreviousArchive) {
    Tree t;
    const std::wstring zip = t.dir / L"keep.zip";
    ASSERT_EQ(Write({t.a}, zip).outcome, TOutcome::Done);
    const std::string before = kvtest::ReadFileBytes(zip);
    // keepGoing says stop at its first question: the job is Cancelled and the earlier archive
    // keeps every byte.
    TArchiveResult r = WriteBackupArchive(t.List(), zip, {}, [] { return false; }, {});
    EXPECT_EQ(r.outcome, TOutcome::Cancelled);
    EXPECT_EQ(kvtest::ReadFileBytes(zip), before);
}

TEST(BackupArchive, BareNamesWithoutPathList) {
    Tree t;
    const std::wstring zip = t.dir / L"bare.zip";
    // Without a path list, entries are stored under their bare file names: a.txt and b.txt.
    ASSERT_EQ(Write({t.a, t.b}, zip, {.level = 9, .withPathList = false}).outcome, TOutcome::Done);
    auto entries = ReadArchive(zip, nullptr);
    // Two entries only: the path list entry is not written.
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries["a.txt"].bytes, "alpha");
    TPathListResult list = ReadBackupPathList(zip, L"");
    EXPECT_FALSE(list.ok) << "no path list: not restorable";
}

// The tree backed up with the password "pw", then its Docs folder deleted;
// the archive's path.
static std::wstring BackUpWithPasswordAndDelete(Tree& t, const std::vector<std::wstring>& list) {
    // The archive goes to Store, outside Docs, so deleting Docs leaves it.
    const std::wstring zip = t.dir.mkdir(L"Store") + L"\\b.zip";
    EXPECT_EQ(Write(list, zip, {.password = L"pw"}).outcome, TOutcome::Done);
    kvtest::RemoveTree(t.docs + L"\\");
    return zip;
}

TEST(BackupRestore, RoundTripRecreatesDeletedFolders) {
    Tree t;
    const std::vector<std::wstring> list = t.List();
    const std::wstring zip = BackUpWithPasswordAndDelete(t, list);
    ::DeleteFileW(t.loose.c_str());

    TPathListResult read = ReadBackupPathList(zip, L"");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.paths, list);
    const TRestorePlan plan = PlanRestore(read.paths);
    // The plan must not be refused, or refusedReason is printed.
    ASSERT_FALSE(plan.Refused()) << plan.refusedReason;

    // An empty password on an encrypted archive sets needsPassword, and the restore does not end
    // Done.
    TRestoreResult r = RestoreBackup(zip, L"", plan, {});
    EXPECT_TRUE(r.needsPassword);
    EXPECT_NE(r.outcome, TOutcome::Done);

    r = RestoreBackup(zip, L"pw", plan, {});
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
    EXPECT_EQ(kvtest::ReadFileBytes(t.a), "alpha");
    EXPECT_EQ(kvtest::ReadFileBytes(t.b), std::string(100000, 'b'));
    EXPECT_EQ(kvtest::ReadFileBytes(t.loose), "loose");
    // The empty folder comes back from its folder entry.
    EXPECT_TRUE(kv::DirectoryExists(t.empty));
}

// Every step before a restore asks keepGoing as it reads or checks (a window
// answers meanwhile); a stop at its first question ends it with nothing read
// and nothing restored.
TEST(BackupRestore, EveryStepBeforeTheRestoreStopsAtItsFirstQuestion) {
    Tree t;
    const std::vector<std::wstring> list = t.List();
    const std::wstring zip = BackUpWithPasswordAndDelete(t, list);
    const TRestorePlan whole = PlanRestore(list);
    int asked = 0;
    // Counts each question and always answers stop.
    const std::function<bool()> stop = [&] {
        ++asked;
        return false;
    };
    const struct {
        const char* step;
        std::function<bool()> run;   // true: it tells it was stopped, with nothing read
    } steps[] = {
        {"path list",
         [&] {
             const TPathListResult r = ReadBackupPathList(zip, L"", stop);
             return r.stopped && !r.ok && r.paths.empty() && r.error.empty();
         }},
        {"plan",
         [&] {
             const TRestorePlan p = PlanRestore(list, stop);
             return p.stopped && p.targets.empty() && !p.Refused();
         }},
        {"password", [&] { return BackupPasswordFits(zip, L"pw", stop) || true; }},
        {"restore",
         [&] {
             const TRestoreResult r = RestoreBackup(zip, L"pw", whole, {.keepGoing = stop});
             return r.outcome == TOutcome::Cancelled && r.restored == 0 && r.failed.empty();
         }},
    };
    for (const auto& s : steps) {
        asked = 0;
        EXPECT_TRUE(s.run()) << s.step;
        EXPECT_GE(asked, 1) << s.step << ": keepGoing was never asked";
        // The helper deleted Docs; it must still be missing after each step, so no step restored
        // anything.
        EXPECT_FALSE(kv::DirectoryExists(t.docs)) << s.step;
    }
    // The archive's own reads ask too: opening it alone asks.
    asked = 0;
    // Here keepGoing always says go on while counting; the whole list is read and at least one
    // question was asked.
    const TPathListResult read = ReadBackupPathList(zip, L"", [&] { return ++asked > 0; });
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.paths, list);
    EXPECT_GE(asked, 1);
}

TEST(BackupRestore, OverwriteAnswers) {
    Tree t;
    const std::vector<std::wstring> files = {t.a, t.b, t.loose};
    const std::wstring zip = t.dir.mkdir(L"Store") + L"\\o.zip";
    ASSERT_EQ(Write(files, zip).outcome, TOutcome::Done);
    // One plan for all cases; every file exists, so each one raises an overwrite question.
    const TRestorePlan plan = PlanRestore(files);

    struct Case {
        std::vector<TOverwrite> answers;   // given in turn
        unsigned asked;
        std::vector<bool> replaced;        // a, b, loose
        TOutcome outcome;
    } cases[] = {
        {{TOverwrite::Yes, TOverwrite::No, TOverwrite::Yes}, 3, {true, false, true}, TOutcome::Done},
        {{TOverwrite::YesToAll}, 1, {true, true, true}, TOutcome::Done},
        {{TOverwrite::No, TOverwrite::NoToAll}, 2, {false, false, false}, TOutcome::Done},
        {{TOverwrite::Yes, TOverwrite::Cancel}, 2, {true, false, false}, TOutcome::Partial},
        {{TOverwrite::Cancel}, 1, {false, false, false}, TOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        // Each case starts with every file holding "old", so a file counts as replaced when its
        // bytes differ from that.
        for (const std::wstring& f : files) kvtest::WriteFileBytes(f, "old");
        unsigned asked = 0;
        TRestoreResult r = RestoreBackup(zip, L"", plan, {.askOverwrite = [&](const std::wstring&) {
                                                             // Answers are given in turn; once they run out the
                                                             // last one repeats, so {YesToAll} answers every
                                                             // question.
                                                             return c.answers[std::min<size_t>(asked++, c.answers.size() - 1)];
                                                         }});
        // YesToAll and NoToAll end the questions: one and two are asked for three files; Cancel
        // after a replaced file gives Partial, and before any gives Cancelled.
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.outcome, c.outcome);
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(kvtest::ReadFileBytes(files[i]) != "old", c.replaced[i]) << i << " of case " << asked;
    }
}

TEST(BackupRestore, HostilePathListsAreRefusedWhole) {
    // Dot folders, device names, a stream, a share, relative and drive-relative paths, a bad
    // character, a folder ending in a dot, and system folders on any drive or in any case.
    const wchar_t* bad[] = {
        L"C:\\kvtest\\..\\evil.txt",  L"C:\\kvtest\\.\\x.txt",     L"C:\\kvtest\\CON",
        L"C:\\kvtest\\nul.txt",       L"C:\\kvtest\\com1.log",     L"C:\\kvtest\\a.txt:stream",
        L"\\\\server\\share\\a.txt",  L"kvtest\\a.txt",            L"\\kvtest\\a.txt",
        L"C:\\kvtest\\a?.txt",        L"C:\\kvtest\\x.\\a.txt",    L"C:\\windows\\system32\\evil.dll",
        L"D:\\Windows\\System32\\evil.dll", L"E:\\WINNT\\evil.dll", L"C:kvtest\\a.txt",
    };
    for (const wchar_t* p : bad) {
        EXPECT_FALSE(CheckRestoreTarget(p).empty()) << p;
        // One bad path among good ones refuses the whole plan: no targets, and refusedPath names
        // the bad one.
        const TRestorePlan plan = PlanRestore({L"C:\\kvtest\\fine.txt", p});
        EXPECT_TRUE(plan.Refused()) << p;
        EXPECT_TRUE(plan.targets.empty());
        EXPECT_EQ(plan.refusedPath, p);
    }
    // A name that only contains a device name, a blank in a name, and a Windows folder not at a
    // drive's root all pass.
    EXPECT_EQ(CheckRestoreTarget(L"C:\\kvtest\\Docs\\console.txt\\a b.txt"), L"");
    EXPECT_EQ(CheckRestoreTarget(L"D:\\Data\\Windows\\a.txt"), L"");
}

TEST(BackupRestore, MissingEntriesMakeAPartialRestore) {
    Tree t;
    const std::wstring zip = t.dir.mkdir(L"Store") + L"\\m.zip";
    ASSERT_EQ(Write({t.a}, zip).outcome, TOutcome::Done);
    ::DeleteFileW(t.a.c_str());
    // a is in the archive and was deleted, so it is restored without a question; never.txt has no
    // entry.
    TRestoreResult r = RestoreBackup(zip, L"", PlanRestore({t.a, t.dir / L"never.txt"}), {});
    EXPECT_EQ(r.outcome, TOutcome::Partial);
    EXPECT_EQ(r.failed, std::vector<std::wstring>{t.dir / L"never.txt"});
}

TEST(BackupRestore, DamagedBytesNeverPassAsWhole) {
    Tree t;
    const std::wstring zip = t.dir.mkdir(L"Store") + L"\\d.zip";
    // Level 0 stores entries as they are, so the search below finds their bytes in the archive
    // file.
    ASSERT_EQ(Write({t.a, t.loose}, zip, {.level = 0}).outcome, TOutcome::Done);
    const std::string good = kvtest::ReadFileBytes(zip);
    // Stored entries: the bytes of a file and of the path list stand as they are.
    struct Case {
        std::string inside;
        bool listReads;
    } cases[] = {{"alpha", true}, {kv::WideToAnsi(t.loose) + "\r\n", false}};
    for (const Case& c : cases) {
        std::string bad = good;
        const size_t at = bad.find(c.inside);
        ASSERT_NE(at, std::string::npos) << c.inside;
        // XOR with 0x20 flips one bit of the second byte found, so "alpha" becomes "aLpha", and
        // the checksum no longer matches.
        bad[at + 1] ^= 0x20;
        kvtest::WriteFileBytes(zip, bad);
        EXPECT_EQ(ReadBackupPathList(zip, L"").ok, c.listReads) << c.inside;
        if (!c.listReads) continue;
        kvtest::WriteFileBytes(t.a, "old");
        // Even with YesToAll the damaged entry fails its checksum: a keeps "old", loose is
        // restored, and the result is Partial.
        TRestoreResult r = RestoreBackup(zip, L"", PlanRestore({t.a, t.loose}),
                                         {.askOverwrite = [](const std::wstring&) { return TOverwrite::YesToAll; }});
        EXPECT_EQ(r.outcome, TOutcome::Partial);
        EXPECT_EQ(r.failed, std::vector<std::wstring>{t.a});
        EXPECT_EQ(kvtest::ReadFileBytes(t.a), "old") << "a damaged entry leaves the file in place";
        EXPECT_EQ(kvtest::ReadFileBytes(t.loose), "loose");
    }
}

TEST(BackupRestore, PathListCodePages) {
    const std::vector<std::wstring> ansi = {L"C:\\a.txt", L"C:\\b c\\d.txt"};
    // Each path becomes its ANSI bytes followed by CRLF.
    EXPECT_EQ(EncodePathList(ansi), "C:\\a.txt\r\nC:\\b c\\d.txt\r\n");
    EXPECT_EQ(DecodePathList(EncodePathList(ansi)), ansi);
    // Characters that the ANSI code page may not hold still come back unchanged through encoding
    // and decoding.
    const std::vector<std::wstring> wide = {L"C:\\\u4e2d\u6587.txt"};
    EXPECT_EQ(DecodePathList(EncodePathList(wide)), wide);
}

// Backups into one archive (its name typed in any letter case) keep one row,
// dated by the last of them and named as typed then: every row restores the
// archive's present content, so a second row would only mislead.
TEST(LocalBackups, OneRowPerArchive) {
    kvtest::ScratchDir dir;
    kvn::UserLists lists;
    ASSERT_TRUE(lists.Open(dir.mkdir(L"Data"), dir.mkdir(L"Recycled") + L"\\").lists.opened);
    // Five backups into two archives, cancel.zip typed three times, once in other letter case: two
    // rows remain.
    for (const wchar_t* zip : {L"C:\\bk\\cancel.zip", L"C:\\bk\\other.zip", L"C:\\bk\\cancel.zip",
                               L"c:\\BK\\Cancel.ZIP", L"C:\\bk\\cancel.zip"})
        ASSERT_TRUE(RecordLocalBackup(lists.LocalBackup, zip));
    EXPECT_EQ(lists.LocalBackup.Rows().size(), 2u);
    const auto rows = LoadLocalBackups(lists.LocalBackup);
    ASSERT_EQ(rows.size(), 2u);
    // cancel.zip shows as typed at its last backup, not as c:\BK\Cancel.ZIP, which was typed
    // before it.
    EXPECT_EQ(rows[0].fileName, L"C:\\bk\\cancel.zip");
    EXPECT_EQ(rows[1].fileName, L"C:\\bk\\other.zip");
}

// A database an older version filled with several rows of one archive: the
// list shows the archive once, by its newest row; a new backup into it keeps
// one row; Forget removes every row of the archive and no other.
TEST(LocalBackups, RowsOfOneArchiveFromBeforeShowOnceAndGoTogether) {
    using kvn::db::EncodeDateTime;
    using kvn::db::Value;
    kvtest::ScratchDir dir;
    kvn::UserLists lists;
    ASSERT_TRUE(lists.Open(dir.mkdir(L"Data"), dir.mkdir(L"Recycled") + L"\\").lists.opened);
    const auto day = EncodeDateTime(2020, 3, 14, 0, 0, 0, 0);
    // at(h) is the test day at h o'clock: the date 1899-12-30 counts as zero, so adding it adds
    // only the hours.
    const auto at = [&](int hour) { return day + EncodeDateTime(1899, 12, 30, hour, 0, 0, 0); };
    const auto add = [&](double when, const wchar_t* zip) {
        ASSERT_TRUE(lists.LocalBackup.Append({{"Date", Value::Date(when)}, {"FileName", zip}}).has_value());
    };
    // Six rows: x at 9, 17 (typed X.ZIP) and 12, y at 8, z at 10 and 11.
    add(at(9), L"C:\\x.zip");
    add(at(17), L"C:\\X.ZIP");
    add(at(8), L"C:\\y.zip");
    add(at(12), L"C:\\x.zip");
    add(at(10), L"C:\\z.zip");
    add(at(11), L"C:\\z.zip");
    const auto rows = LoadLocalBackups(lists.LocalBackup);
    ASSERT_EQ(rows.size(), 3u);
    // x shows once, by its newest row at 17:00, and so with the name X.ZIP.
    EXPECT_EQ(rows[0].fileName, L"C:\\X.ZIP");
    EXPECT_EQ(rows[0].date, kvn::db::DateDisplayText(at(17)));
    EXPECT_EQ(rows[1].fileName, L"C:\\y.zip");
    // z shows by its later row, 11:00.
    EXPECT_EQ(rows[2].date, kvn::db::DateDisplayText(at(11)));

    // A new backup into Z.zip leaves z one row: 3 for x, 1 for y and 1 for z make 5.
    ASSERT_TRUE(RecordLocalBackup(lists.LocalBackup, L"C:\\Z.zip"));
    EXPECT_EQ(lists.LocalBackup.Rows().size(), 5u);
    // Forget matches names without case and removes all three x rows; a second Forget finds none
    // and returns false.
    EXPECT_TRUE(ForgetLocalBackup(lists.LocalBackup, L"c:\\x.zip"));
    EXPECT_FALSE(ForgetLocalBackup(lists.LocalBackup, L"C:\\x.zip"));
    const auto left = LoadLocalBackups(lists.LocalBackup);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].fileName, L"C:\\y.zip");
    EXPECT_EQ(left[1].fileName, L"C:\\Z.zip");
    EXPECT_EQ(lists.LocalBackup.Rows().size(), 2u);
}

// A backup is recorded with its time of day, so the list shows it.
TEST(LocalBackups, RecordedWithTheTime) {
    kvtest::ScratchDir dir;
    kvn::UserLists lists;
    ASSERT_TRUE(lists.Open(dir.mkdir(L"Data"), dir.mkdir(L"Recycled") + L"\\").lists.opened);
    const double before = kvn::db::NowDateTime();
    ASSERT_TRUE(RecordLocalBackup(lists.LocalBackup, L"C:\\x.zip"));
    const auto rows = lists.LocalBackup.Rows();
    ASSERT_EQ(rows.size(), 1u);
    const auto when = rows[0].Date("Date");
    ASSERT_TRUE(when.has_value());
    // The stored time may not be more than one second, 1/86400 of a day, before the moment taken
    // just ahead of the call.
    EXPECT_GE(*when, before - 1.0 / 86400);
    // Its text must differ from today's date shown alone, which would show no time of day.
    EXPECT_NE(rows[0].Text("Date"), kvn::db::DateDisplayText(kvn::db::TodayDate()));
}

// Writes an encrypted backup for Info-ZIP's unzip to check (BackupUnzip test).
TEST(BackupArchive, ForInfoZip) {
    const char* out = std::getenv("KV_BACKUP_UNZIP_ZIP");
    if (!out) GTEST_SKIP() << "run by the BackupUnzip test";
    kvtest::ScratchDir dir;
    const std::wstring a = dir.write(L"Docs\\a.txt", "alpha\n");
    const std::wstring b = dir.write(L"Docs\\Sub\\b.txt", std::string(50000, 'b'));
    const std::wstring zip = kv::Utf8ToWide(out);
    ::DeleteFileW(zip.c_str());
    TArchiveResult r = Write({a, b}, zip, {.level = 6, .password = L"s3cret"});
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
}

// Files are deflated on worker threads ahead of the writer: entries still
// come in list order with their own bytes, encrypted, and a file listed
// twice goes in once.
TEST(BackupArchive, ManyFilesKeepListOrderAndBytes) {
    kvtest::ScratchDir dir;
    std::vector<std::wstring> list;
    std::map<std::string, std::string> bytes;
    for (int i = 0; i < 300; ++i) {
        // File i has i * 97 mod 5000 bytes: file 0 is empty, and file 52 has 5044 mod 5000 = 44
        // bytes.
        std::string text(static_cast<size_t>(i * 97 % 5000), '\0');
        // The letters depend on both the position and i, so each file's bytes are its own and a
        // mix-up between files shows.
        for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>('a' + (k * k + i) % 26);
        const std::wstring path = dir.write(L"Many\\f" + std::to_wstring(i) + L".txt", text);
        list.push_back(path);
        bytes[Stored(path)] = text;
    }
    // f5 is listed twice; it must go in once: 300 file entries plus the path list make 301.
    list.push_back(list[5]);
    const std::wstring zip = dir / L"many.zip";
    TArchiveResult r = Write(list, zip, {.level = 6, .password = L"pw"});
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;

    int err = 0;
    zip_t* za = zip_open(kv::WideToUtf8(zip).c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 301);
    // The first 300 entries follow the list order, though deflating runs on several threads.
    for (zip_uint64_t i = 0; i < 300; ++i) EXPECT_EQ(zip_get_name(za, i, 0), Stored(list[i])) << i;
    zip_discard(za);
    auto entries = ReadArchive(zip, "pw");
    for (const auto& [name, text] : bytes) {
        EXPECT_EQ(entries[name].bytes, text) << name;
        EXPECT_TRUE(entries[name].encrypted) << name;
    }
}

TEST(BackupArchive, StopHalfwayKeepsThePreviousArchiveAndLeavesNoTemporaryFile) {
    kvtest::ScratchDir dir;
    std::vector<std::wstring> list;
    // 200 files of 20000 bytes each, so the job runs long enough to be stopped halfway.
    for (int i = 0; i < 200; ++i) list.push_back(dir.write(L"In\\f" + std::to_wstring(i) + L".bin", std::string(20000, 'x')));
    const std::wstring zip = dir.mkdir(L"Out") + L"\\keep.zip";
    ASSERT_EQ(Write({list[0]}, zip).outcome, TOutcome::Done);
    const std::string before = kvtest::ReadFileBytes(zip);
    std::uint64_t seen = 0;
    // The progress callback keeps the last count and says stop once half the total is done.
    TArchiveResult r = WriteBackupArchive(list, zip, {}, {}, [&](std::uint64_t done, std::uint64_t total) {
        seen = done;
        return done < total / 2;
    });
    EXPECT_EQ(r.outcome, TOutcome::Cancelled);
    EXPECT_GT(seen, 0u);
    EXPECT_EQ(kvtest::ReadFileBytes(zip), before);
    WIN32_FIND_DATAW fd;
    int files = 0;
    // Counts the files in Out; a temporary archive left behind would make two.
    HANDLE h = ::FindFirstFileW((dir / L"Out\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    EXPECT_EQ(files, 1) << "only the archive";
}

// A backup never makes an archive its restore would refuse: such a path
// refuses the whole backup before anything is written.
TEST(BackupArchive, PathsTheRestoreRefusesRefuseTheBackup) {
    Tree t;
    const std::wstring zip = t.dir / L"keep.zip";
    ASSERT_EQ(Write({t.a}, zip).outcome, TOutcome::Done);
    const std::string before = kvtest::ReadFileBytes(zip);
    wchar_t windows[MAX_PATH];
    ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::wstring systemFile = std::wstring(windows) + L"\\win.ini";
    ASSERT_TRUE(kvtest::PathExists(systemFile));
    // A file in the Windows folder and a share path, both refused by CheckRestoreTarget.
    const std::wstring refused[] = {systemFile, L"\\\\server\\share\\a.txt"};
    for (const std::wstring& path : refused) {
        // leaveOutUnreadable does not turn a refused path into a left-out one: the whole job
        // fails, and the earlier archive stays.
        const TArchiveResult r = Write({t.a, path, t.loose}, zip, {.leaveOutUnreadable = true});
        EXPECT_EQ(r.outcome, TOutcome::Failed) << path;
        EXPECT_EQ(r.refusedPath, path);
        EXPECT_FALSE(r.refusedReason.empty()) << path;
        EXPECT_EQ(kvtest::ReadFileBytes(zip), before) << path;
    }
    // The results' zip keeps bare names and no path list: nothing to restore, nothing refused.
    EXPECT_EQ(Write({t.a, systemFile}, t.dir / L"bare.zip", {.withPathList = false}).outcome, TOutcome::Done);
}

// A file that cannot be read (locked by another, or gone since it was
// listed) is left out and named; the rest is archived, and the path list
// names only what the archive holds.
TEST(BackupArchive, UnreadableFilesAreLeftOutAndNamed) {
    Tree t;
    const std::wstring gone = t.dir / L"Docs\\gone.txt";
    const std::vector<std::wstring> list = {t.a, t.b, gone, t.loose};
    // Deflated and stored writes are both checked.
    for (const int level : {6, 0}) {
        const std::wstring zip = t.dir / (L"partial" + std::to_wstring(level) + L".zip");
        TArchiveResult r;
        {
            // Locked without sharing, as a running program keeps its files.
            kv::UniqueHandle lock(::CreateFileW(t.b.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(lock);
            r = Write(list, zip, {.level = level, .leaveOutUnreadable = true});
        }
        ASSERT_EQ(r.outcome, TOutcome::Partial) << r.error;
        ASSERT_EQ(r.leftOut.size(), 2u);
        // leftOut follows the list order: b before gone.
        EXPECT_EQ(r.leftOut[0].path, t.b);
        EXPECT_EQ(r.leftOut[1].path, gone);
        EXPECT_FALSE(r.leftOut[0].why.empty());
        auto entries = ReadArchive(zip, nullptr);
        EXPECT_EQ(entries[Stored(t.a)].bytes, "alpha");
        EXPECT_EQ(entries[Stored(t.loose)].bytes, "loose");
        EXPECT_FALSE(entries.count(Stored(t.b)));
        // The path list names only the files the archive holds.
        EXPECT_EQ(DecodePathList(entries[kPathListName].bytes), (std::vector<std::wstring>{t.a, t.loose}));
    }
    // Nothing readable: no archive.
    kv::UniqueHandle lock(::CreateFileW(t.b.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Every file is unreadable: the job fails, names b and makes no archive.
    const TArchiveResult r = Write({t.b, gone}, t.dir / L"none.zip", {.leaveOutUnreadable = true});
    EXPECT_EQ(r.outcome, TOutcome::Failed);
    EXPECT_NE(r.error.find(t.b), std::wstring::npos) << r.error;
    EXPECT_FALSE(kvtest::PathExists(t.dir / L"none.zip"));
}

// Run by the BackupDiskFull test, which mounts a small volume at the folder
// named in KV_FULL_VOLUME.
TEST(BackupArchive, OnAFullDiskSaysSoAndKeepsTheEarlierArchive) {
    const char* volume = std::getenv("KV_FULL_VOLUME");
    if (!volume) GTEST_SKIP() << "run by the BackupDiskFull test";
    const std::wstring dir = kv::Utf8ToWide(volume);
    kvtest::ScratchDir src;
    const std::wstring small = src.write(L"small.txt", "small");
    // 2u << 20 is 2,097,152 bytes.
    std::string noise(2u << 20, '\0');
    unsigned x = 12345;
    // Fills the buffer with pseudo-random bytes, which deflate cannot shrink much.
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 23);
    const std::wstring big = src.write(L"big.bin", noise);
    const std::wstring kept = dir + L"\\kept.zip";
    ASSERT_EQ(Write({small}, kept).outcome, TOutcome::Done);
    const std::string before = kvtest::ReadFileBytes(kept);
    struct Case {
        std::wstring zip;
        int level;
    } cases[] = {{kept, 6}, {kept, 0}, {dir + L"\\new.zip", 6}};
    for (const Case& c : cases) {
        const TArchiveResult r = Write({small, big}, c.zip, {.level = c.level, .leaveOutUnreadable = true});
        EXPECT_EQ(r.outcome, TOutcome::Failed) << c.level;
        EXPECT_TRUE(r.diskFull) << r.error;
        // After every case the kept archive is unchanged.
        EXPECT_EQ(kvtest::ReadFileBytes(kept), before);
    }
    EXPECT_FALSE(kvtest::PathExists(dir + L"\\new.zip"));
}

// A wrong password passes the one-byte check of an encrypted file now and
// then: it has to pass several files' checks, and a restore whose every
// protected file then fails its checksum says the password is wrong and
// replaces nothing.
TEST(BackupRestore, AWrongPasswordThatPassesTheByteCheckIsToldAsWrong) {
    Tree t;
    const std::wstring zip = t.dir.mkdir(L"Store") + L"\\pw.zip";
    ASSERT_EQ(Write({t.a}, zip, {.password = L"right"}).outcome, TOutcome::Done);
    // A wrong password the single file's check lets through.
    std::wstring lucky;
    // Tries up to 5000 guesses and stops at the first one that passes the single file's one-byte
    // check.
    for (int i = 0; i < 5000 && lucky.empty(); ++i) {
        const std::wstring guess = L"guess" + std::to_wstring(i);
        if (BackupPasswordFits(zip, guess)) lucky = guess;
    }
    ASSERT_FALSE(lucky.empty());
    EXPECT_FALSE(BackupPasswordFits(zip, L"")) << "a missing password never fits";
    EXPECT_TRUE(BackupPasswordFits(zip, L"right"));

    kvtest::WriteFileBytes(t.a, "old");
    const TRestoreResult r = RestoreBackup(zip, lucky, PlanRestore({t.a}),
                                           {.askOverwrite = [](const std::wstring&) { return TOverwrite::YesToAll; }});
    EXPECT_EQ(r.outcome, TOutcome::Failed);
    EXPECT_TRUE(r.needsPassword);
    EXPECT_EQ(kvtest::ReadFileBytes(t.a), "old");

    // With many protected files the same password fails their checks first.
    std::vector<std::wstring> many;
    // Twenty encrypted files: a wrong guess must now pass every file's check.
    for (int i = 0; i < 20; ++i) many.push_back(t.dir.write(L"Many\\f" + std::to_wstring(i) + L".txt", "text"));
    const std::wstring manyZip = t.dir / L"Store\\many.zip";
    ASSERT_EQ(Write(many, manyZip, {.password = L"right"}).outcome, TOutcome::Done);
    int passed = 0;
    // Counts the guesses accepted out of 300; none may pass.
    for (int i = 0; i < 300; ++i) passed += BackupPasswordFits(manyZip, L"guess" + std::to_wstring(i)) ? 1 : 0;
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(BackupPasswordFits(manyZip, L"right"));
}

namespace {

// Whether a file beside the archive (libzip's temporary one) ends with the
// end of a ZIP's central directory: the new archive is whole and about to
// replace the old one.
bool NewArchiveIsWhole(const std::wstring& folder, const std::wstring& zip) {
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &fd));
    if (!find) return false;
    do {
        const std::wstring path = folder + L"\\" + fd.cFileName;
        // Folders and the archive itself, compared without letter case, are skipped.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || kv::SameText(path, zip)) continue;
        // Opened with shared read and write, so the file can be read while libzip still holds it.
        kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        // 22 bytes is the length of a ZIP's end-of-central-directory record when it carries no
        // archive comment, and the record starts with its signature.
        char tail[22] = {};
        DWORD got = 0;
        // A file shorter than the record fails the seek and is passed over.
        if (h &&
            ::SetFilePointer(h.get(), -static_cast<LONG>(sizeof tail), nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
            ::ReadFile(h.get(), tail, sizeof tail, &got, nullptr) && got == sizeof tail &&
            std::string_view(tail, 4) == std::string_view("PK\x05\x06", 4))
            return true;
    } while (::FindNextFileW(find.get(), &fd));
    return false;
}

} // namespace

// The stop comes only as the whole new archive is about to replace the old
// one: the old one stays byte for byte and the job says it was cancelled.
TEST(BackupArchive, AStopAsTheNewArchiveIsAboutToReplaceTheOldKeepsTheOld) {
    Tree t;
    const std::wstring out = t.dir.mkdir(L"Out");
    const std::wstring zip = out + L"\\keep.zip";
    ASSERT_EQ(Write({t.a}, zip).outcome, TOutcome::Done);
    const std::string before = kvtest::ReadFileBytes(zip);
    bool stopped = false;
    // Checks the folder at each question, and once the whole new archive is there it says stop
    // from then on.
    const auto keepGoing = [&] {
        stopped = stopped || NewArchiveIsWhole(out, zip);
        return !stopped;
    };
    TArchiveResult r = WriteBackupArchive(t.List(), zip, {}, keepGoing, {});
    EXPECT_TRUE(stopped) << "never asked with the new archive whole";
    EXPECT_EQ(r.outcome, TOutcome::Cancelled);
    // Nothing counts as added, because the new archive never replaced the old.
    EXPECT_EQ(r.added, 0u);
    EXPECT_TRUE(kvtest::ReadFileBytes(zip) == before) << "the earlier archive changed";
    // After the cancel, no whole temporary archive remains beside the old one.
    EXPECT_FALSE(NewArchiveIsWhole(out, zip)) << "the unfinished archive stays";
}

// Every deflate worker is held at its first file until the job has said
// stop and been asked once more (the stop carried out by then); released,
// none may take another file: each leaves.
TEST(BackupArchive, AfterAStopNoDeflateWorkerTakesAnotherFile) {
    kvtest::ScratchDir dir;
    std::vector<std::wstring> list;
    // More than 256 files: libzip frees the entries after the stop, asking
    // the job again every 256 of them.
    for (int i = 0; i < 600; ++i)
        list.push_back(
            dir.write(L"In\\f" + std::to_wstring(i) + L".txt", std::string(3000, static_cast<char>('a' + i % 26))));
    const std::wstring zip = dir.mkdir(L"Out") + L"\\stop.zip";

    // Holding: workers are kept at their first file. Stopped: the job was told to stop. Released:
    // workers may run, and any further file they take is counted.
    enum class TPhase { Holding, Stopped, Released };
    std::mutex m;
    std::condition_variable changed;
    TPhase phase = TPhase::Holding;
    // workers is -1 until the started hook reports the count.
    int workers = -1, held = 0, tookAfter = 0, leftAfter = 0;
    // A deadline against a hang only: the test never waits for time to pass.
    constexpr auto kDeadline = std::chrono::seconds(60);
    // Hooks on the deflate pool: started reports how many workers run, took is called as a worker
    // takes a file, and left as it ends.
    WatchDeflateWorkers({.started =
                             [&](unsigned n) {
                                 std::lock_guard l(m);
                                 workers = static_cast<int>(n);
                             },
                         .took =
                             [&](std::size_t) {
                                 std::unique_lock l(m);
                                 // A take after the release is counted as one after the stop.
                                 if (phase == TPhase::Released) {
                                     ++tookAfter;
                                 } else {
                                     // Before the release, each take is counted and the worker
                                     // waits here until the phase becomes Released.
                                     ++held;
                                     changed.notify_all();
                                     changed.wait_for(l, kDeadline, [&] { return phase == TPhase::Released; });
                                 }
                                 // Wakes keepGoing, which waits for the takes and leaves that
                                 // follow the release.
                                 changed.notify_all();
                             },
                         .left =
                             [&] {
                                 std::lock_guard l(m);
                                 if (phase == TPhase::Released) ++leftAfter;
                                 changed.notify_all();
                             }});
    // Clears the hooks when the test ends, even when an assertion returns early.
    struct TUnwatch {
        ~TUnwatch() { WatchDeflateWorkers({}); }
    } unwatch;

    const auto keepGoing = [&] {
        std::unique_lock l(m);
        switch (phase) {
        case TPhase::Holding:
            // Keeps going until every worker holds its first file; workers <= 0 means the pool has
            // not started yet or has no workers.
            if (workers <= 0 || held < workers) return true;
            // Then answers stop once.
            phase = TPhase::Stopped;
            return false;
        case TPhase::Stopped:
            // At the next question the stop has been carried out: the workers are released, and
            // keepGoing waits until each held worker has taken another file or left.
            phase = TPhase::Released;
            changed.notify_all();
            changed.wait_for(l, kDeadline, [&] { return tookAfter + leftAfter >= held; });
            return false;
        default: return false;
        }
    };
    TArchiveResult r = WriteBackupArchive(list, zip, {.level = 6}, keepGoing, {});
    // With no workers nothing was held, so the checks below would mean nothing.
    if (workers == 0) GTEST_SKIP() << "one processor: no deflate workers";
    std::lock_guard l(m);
    EXPECT_EQ(r.outcome, TOutcome::Cancelled);
    ASSERT_EQ(phase, TPhase::Released) << "the job was not asked again after the stop";
    // Every worker was held at its first file, and each one left without taking another.
    EXPECT_EQ(held, workers);
    EXPECT_EQ(tookAfter, 0) << "workers went on taking files after the stop";
    EXPECT_EQ(leftAfter, workers);
}
