// What the backup page and the restore tell at the end, made from real
// archives: a path the restore would refuse, files left out, a full disk,
// and a restore where the user kept files that were there. The texts are the
// shipped English ones, written out here.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "support/DiskFull.h"
#include "support/TestSupport.h"
#include "tools/Backup/BackupNotice.h"

using namespace kvn;
namespace bk = kvn::backup;

namespace {

// Every test runs against the shipped English language file and clears it afterwards.
class BackupNotice : public ::testing::Test {
protected:
    void SetUp() override { kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng"); }
    void TearDown() override { kv::CurrentLanguage().LoadLanguageText(""); }

    bk::TArchiveResult Write(const std::vector<std::wstring>& paths, const std::wstring& zip) {
        // Compression level 6, and unreadable files are left out instead of failing the run, so a
        // locked file gives a Partial result.
        return bk::WriteBackupArchive(paths, zip, {.level = 6, .leaveOutUnreadable = true}, {}, {});
    }

    kvtest::ScratchDir dir_;
};

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

} // namespace

TEST_F(BackupNotice, ARefusedPathIsNamedAsAnError) {
    const std::wstring windowsFile = L"C:\\windows\\win.ini";
    ASSERT_TRUE(kvtest::PathExists(windowsFile));
    const std::wstring zip = dir_.path() + L"refused.zip";
    // win.ini lies in a Windows folder, so the whole archive fails even though a.txt is fine, and
    // no zip is left behind.
    const bk::TArchiveResult r = Write({dir_.write(L"a.txt", "alpha"), windowsFile}, zip);
    ASSERT_EQ(r.outcome, bk::TOutcome::Failed);
    const TNotice n = ArchiveProblem(r, zip, L"sBackupCancelled");
    EXPECT_TRUE(StartsWith(n.text, L"The backup was not made. Its restore would refuse this path:\n" + windowsFile + L"\n"))
        << kv::WideToUtf8(n.text);
    EXPECT_EQ(n.sign, TSign::Error);
    EXPECT_FALSE(kvtest::PathExists(zip));
}

// Every listed name the restore could not make is named at once, not one
// backup at a time: all of a few, the first ten of many and how many more.
TEST_F(BackupNotice, EveryRefusedNameIsNamed) {
    const std::wstring good = dir_.write(L"a.txt", "alpha");
    const std::wstring device = dir_.path() + L"con.txt";
    // A trailing dot makes each of these names one the restore would refuse, and con.txt names a
    // device.
    auto bad = [&](int i) { return dir_.path() + L"bad" + std::to_wstring(i) + L"."; };
    auto line = [&](const std::wstring& path) {
        return L"\n" + path + (path == device ? L" (names a device (CON))" : L" (a name ends with a dot or a blank)");
    };
    const std::wstring head = L"The backup was not made. Its restore would refuse these ";
    struct Case {
        int refused;   // besides the device name
        std::wstring text;
    } cases[] = {
        {2, head + L"3 paths:" + line(bad(0)) + line(device) + line(bad(1))},
        {9, head + L"10 paths:" + line(bad(0)) + line(device) + line(bad(1)) + line(bad(2)) + line(bad(3)) +
                line(bad(4)) + line(bad(5)) + line(bad(6)) + line(bad(7)) + line(bad(8))},
        {12, head + L"13 paths:" + line(bad(0)) + line(device) + line(bad(1)) + line(bad(2)) + line(bad(3)) +
                 line(bad(4)) + line(bad(5)) + line(bad(6)) + line(bad(7)) + line(bad(8)) + L"\n... and 3 more"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> paths{good, bad(0), device};
        // The list is a.txt, bad0, con.txt, then bad1 and onwards, so the count of refused paths
        // is refused + 1. With refused = 12 that gives 13 paths: the first ten in input order,
        // then "... and 3 more". With 9 there are exactly ten paths and no extra line.
        for (int i = 1; i < c.refused; ++i) paths.push_back(bad(i));
        const std::wstring zip = dir_.path() + L"refused.zip";
        const bk::TArchiveResult r = Write(paths, zip);
        ASSERT_EQ(r.outcome, bk::TOutcome::Failed) << c.refused;
        const TNotice n = ArchiveProblem(r, zip, L"sBackupCancelled");
        EXPECT_EQ(n.text, c.text) << c.refused;
        EXPECT_EQ(n.sign, TSign::Error);
        EXPECT_FALSE(kvtest::PathExists(zip));
    }
}

TEST_F(BackupNotice, FilesLeftOutAreNamedUnderAWarning) {
    const std::wstring a = dir_.write(L"Docs\\a.txt", "alpha");
    const std::wstring locked = dir_.write(L"Docs\\locked.bin", "locked");
    const std::wstring zip = dir_.path() + L"partial.zip";
    bk::TArchiveResult r;
    {
        // Opening with a share mode of 0 locks the file against other readers while the backup
        // runs. The handle closes at the end of the block.
        kv::UniqueHandle hold(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(hold);
        r = Write({a, locked}, zip);
    }
    ASSERT_EQ(r.outcome, bk::TOutcome::Partial) << kv::WideToUtf8(r.error);
    const TNotice n = BackupMadeNotice(r, zip);
    EXPECT_TRUE(StartsWith(n.text, L"The archive was created, but these files and folders could not be read and were "
                                   L"left out:\n" + locked + L" ("))
        << kv::WideToUtf8(n.text);
    // The notice ends with a newline and the archive path.
    EXPECT_EQ(n.text.substr(n.text.size() - zip.size() - 1), L"\n" + zip);
    EXPECT_EQ(n.sign, TSign::Warning);

    // Backing up a.txt alone reads every file, so the notice is plain Information.
    const TNotice whole = BackupMadeNotice(Write({a}, zip), zip);
    EXPECT_EQ(whole.text, L"The archive was created.\n" + zip);
    EXPECT_EQ(whole.sign, TSign::Information);
}

TEST_F(BackupNotice, AFullDiskIsToldAsSuch) {
    std::string noise(1u << 20, '\0');
    unsigned x = 99;
    // Fills the 1 MiB buffer with pseudo-random bytes from a fixed seed, so each run writes the
    // same data.
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 23);
    const std::wstring big = dir_.write(L"big.bin", noise);
    const std::wstring store = dir_.mkdir(L"Store");
    const std::wstring zip = store + L"\\full.zip";
    bk::TArchiveResult r;
    {
        // The write runs only while this DiskFull object for the Store folder is alive.
        kvtest::DiskFull full(store, 64 * 1024);
        r = Write({big}, zip);
    }
    ASSERT_EQ(r.outcome, bk::TOutcome::Failed);
    const TNotice n = ArchiveProblem(r, zip, L"sBackupCancelled");
    // The full-disk text names the drive of the archive and promises that an earlier archive there
    // was left unchanged.
    EXPECT_EQ(n.text, L"The backup was not made: the disk is full. C: has no room for the archive. An archive that "
                      L"was there before is unchanged.");
    EXPECT_EQ(n.sign, TSign::Error);
}

// Six files backed up; four of them still there and kept with "No to all",
// two restored.
TEST_F(BackupNotice, ARestoreCountsWhatItRestoredAndWhatWasKept) {
    std::vector<std::wstring> files;
    for (int i = 0; i < 6; ++i) files.push_back(dir_.write(L"Docs\\f" + std::to_wstring(i) + L".txt", "file"));
    const std::wstring zip = dir_.path() + L"six.zip";
    ASSERT_EQ(Write(files, zip).outcome, bk::TOutcome::Done);
    const bk::TPathListResult list = bk::ReadBackupPathList(zip, L"");
    ASSERT_TRUE(list.ok);
    const bk::TRestorePlan plan = bk::PlanRestore(list.paths);

    struct Case {
        int deleted;
        std::wstring text;
    } cases[] = {
        {2,
         L"The backup was restored.\nFiles restored: 2. Files that were there already and were kept as they were: 4."},
        {0, L"Nothing was restored.\nFiles restored: 0. Files that were there already and were kept as they were: 6."},
        {6,
         L"The backup was restored.\nFiles restored: 6. Files that were there already and were kept as they were: 0."},
    };
    // The cases build on each other, using the same six files. First f0 and f1 are deleted: 2
    // restored and 4 kept. Then nothing is deleted, so all six exist and the notice says nothing
    // was restored. Finally all six are deleted, and all six come back. Answering NoToAll keeps
    // every file that is already there.
    for (const Case& c : cases) {
        for (int i = 0; i < c.deleted; ++i) ::DeleteFileW(files[static_cast<size_t>(i)].c_str());
        const bk::TRestoreResult r =
            bk::RestoreBackup(zip, L"", plan, {.askOverwrite = [](const std::wstring&) { return bk::TOverwrite::NoToAll; }});
        const TNotice n = RestoreNotice(r);
        EXPECT_EQ(n.text, c.text) << c.deleted;
        EXPECT_EQ(n.sign, TSign::Information) << c.deleted;
    }
}

// A backed-up folder is no restored file, whether it was still there or had
// to be made again: only the files written are counted.
TEST_F(BackupNotice, ARestoreCountsFilesNotFolders) {
    const std::wstring sub = dir_.mkdir(L"Docs\\sub");
    const std::wstring empty = dir_.mkdir(L"Docs\\empty");
    const std::wstring a = dir_.write(L"Docs\\sub\\a.txt", "alpha");
    const std::wstring zip = dir_.path() + L"folders.zip";
    ASSERT_EQ(Write({sub, a, empty}, zip).outcome, bk::TOutcome::Done);
    const bk::TPathListResult list = bk::ReadBackupPathList(zip, L"");
    ASSERT_TRUE(list.ok);
    const bk::TRestorePlan plan = bk::PlanRestore(list.paths);

    const std::wstring kept = L". Files that were there already and were kept as they were: ";
    struct Case {
        std::vector<std::wstring> removed;   // files, then folders
        std::wstring text;
    } cases[] = {
        {{a}, L"The backup was restored.\nFiles restored: 1" + kept + L"0."},               // both folders there
        {{a, sub, empty}, L"The backup was restored.\nFiles restored: 1" + kept + L"0."},   // both folders made
        {{empty}, L"The backup was restored.\nFiles restored: 0" + kept + L"1."},           // only a folder made
        {{}, L"Nothing was restored.\nFiles restored: 0" + kept + L"1."},
    };
    for (const Case& c : cases) {
        for (const std::wstring& p : c.removed)
            if (!::DeleteFileW(p.c_str())) ASSERT_TRUE(::RemoveDirectoryW(p.c_str())) << kv::WideToUtf8(p);
        const bk::TRestoreResult r =
            bk::RestoreBackup(zip, L"", plan, {.askOverwrite = [](const std::wstring&) { return bk::TOverwrite::No; }});
        const TNotice n = RestoreNotice(r);
        EXPECT_EQ(n.text, c.text) << c.removed.size();
        EXPECT_EQ(n.sign, TSign::Information) << c.removed.size();
        EXPECT_TRUE(kvtest::PathExists(a) && kvtest::PathExists(empty));
    }
}

// Why a restore refuses a path or leaves a file out, in the language file's
// words: the English ones, and those of another language when it is loaded.
TEST_F(BackupNotice, RestoreReasonsComeFromTheLanguageFile) {
    const std::wstring d = dir_.path();
    struct Case {
        std::wstring path;
        std::wstring reason;
    } cases[] = {
        {L"kv-relative\\a.txt", L"not a full local path (a drive letter, a colon and a backslash first)"},
        {d + L"a|b.txt", L"holds a character no file name may hold"},
        {d + L"a.txt:x", L"names an alternate data stream"},
        {d + L"a\\\\b.txt", L"holds an empty folder name"},
        {d + L"a\\..\\b.txt", L"climbs folders with \".\" or \"..\""},
        {d + L"a.", L"a name ends with a dot or a blank"},
        {d + L"aux.txt", L"names a device (AUX)"},
        {L"C:\\WINDOWS\\kv-nothing.txt", L"lies in a Windows folder"},
    };
    for (const Case& c : cases) EXPECT_EQ(bk::CheckRestoreTarget(c.path), c.reason) << kv::WideToUtf8(c.path);
    // An empty path list gives a plan with this refused reason.
    EXPECT_EQ(bk::PlanRestore({}).refusedReason, L"the list of backed-up paths is empty");

    const std::wstring a = dir_.write(L"a.txt", "alpha");
    const std::wstring never = d + L"never.txt";
    const std::wstring zip = d + L"m.zip";
    ASSERT_EQ(Write({a}, zip).outcome, bk::TOutcome::Done);
    ::DeleteFileW(a.c_str());
    // The plan adds a path that is not in the archive. Because a.txt was deleted, 1 file is
    // restored and never.txt is named under the partial headline.
    const bk::TRestorePlan plan = bk::PlanRestore({a, never});
    EXPECT_EQ(RestoreNotice(bk::RestoreBackup(zip, L"", plan, {})).text,
              L"The backup was restored only in part:\n" + never +
                  L": not in the archive\nFiles restored: 1. Files that were there already and were kept as they "
                  L"were: 0.");

    // A replacement language supplies only these keys. sRestoreDevice puts the device name into
    // its %s, and sPathAndReason fills its two %s with the path and then the reason.
    kv::CurrentLanguage().LoadLanguageText("[Messages]\nsRestoreNotInArchive=fehlt im Archiv\n"
                                           "sRestoreDevice=Geraetename %s\nsPathAndReason=%s - %s\n");
    EXPECT_EQ(bk::CheckRestoreTarget(d + L"aux.txt"), L"Geraetename AUX");
    // The error field of the restore result is built with sPathAndReason.
    EXPECT_EQ(bk::RestoreBackup(zip, L"", plan, {}).error, never + L" - fehlt im Archiv");
}
