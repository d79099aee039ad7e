/*
 * Tests the guard that refuses dangerous folders, the stored folder list, and the emptying of a
 * listed folder, using a make-believe system of folders inside a scratch folder. Guarded builds
 * GuardedFolders from sandbox paths and makes those folders on disk, so CheckFolder, AddFolder and
 * EmptyListedFolder all judge real paths against the same guards. A refusal is checked both as the
 * returned Refusal value and by the files it leaves untouched. The emptying tests compare the file
 * and byte counts before and after with what is left on disk, covering a read-only file, a locked
 * file and a folder link that leads outside.
 */
#include <gtest/gtest.h>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/FolderCleaner/FolderEmptying.h"
#include "logic/FolderCleaner/FolderList.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn::foldercleaner;
using kvtest::PathExists;

namespace {

// The guarded folders of a make-believe system inside the sandbox.
struct Guarded {
    // Declared before guards because members initialise in declaration order, and guards is built
    // from this folder's path.
    kvtest::ScratchDir dir;
    // Judging by the refusals expected below, the arguments are the Windows folder, the system
    // folders, the profile, the program folder, the backups folder and the recycled folder.
    GuardedFolders guards{dir / L"Windows", {dir / L"Windows\\System32", dir / L"Windows\\SysWOW64"},
                          dir / L"Users\\me", dir / L"Program", dir / L"System Keelhaven Backups",
                          dir / L"System Keelhaven Recycled"};
    // Makes the guarded folders plus unguarded ones (the two Temp folders and work), so that links
    // and emptying have real targets.
    Guarded() {
        for (const wchar_t* f : {L"Windows\\System32", L"Windows\\SysWOW64", L"Windows\\Temp", L"Users\\me\\Temp",
                                 L"Program\\Data", L"System Keelhaven Backups\\2004", L"System Keelhaven Recycled",
                                 L"work"})
            dir.mkdir(f);
    }
};

// ntdll exports wine_get_version only under Wine, so finding its address tells the two apart.
bool RunningOnWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

} // namespace

TEST(FolderGuard, RefusedFolders) {
    Guarded g;
    struct Case {
        std::wstring folder;
        Refusal expected;
    };
    const std::wstring s = g.dir.path();
    const Case cases[] = {
        {L"", Refusal::NotAFolderPath},
        {L"relative\\folder", Refusal::NotAFolderPath},
        {L"\\\\?\\C:\\x", Refusal::NotAFolderPath},
        {L"C:\\", Refusal::DriveRoot},
        {L"C:", Refusal::DriveRoot},
        {L"C:\\.", Refusal::DriveRoot},
        {L"\\\\server\\share\\", Refusal::DriveRoot},
        {s + L"Windows", Refusal::WindowsFolder},
        {s + L"WINDOWS\\", Refusal::WindowsFolder},
        {s + L"Windows\\System32", Refusal::SystemFolder},
        {s + L"Windows\\SysWOW64\\", Refusal::SystemFolder},
        {s + L"Users\\me", Refusal::ProfileRoot},
        {s + L"Users", Refusal::ProfileRoot},
        {s + L"Program", Refusal::ProgramFolder},
        {s + L"Program\\Data", Refusal::ProgramFolder},
        {s + L"System Keelhaven Backups", Refusal::BackupsFolder},
        {s + L"System Keelhaven Backups\\2004", Refusal::BackupsFolder},
        {s + L"System Keelhaven Recycled", Refusal::RecycledFolder},
        {s + L"work\\..\\Program", Refusal::ProgramFolder},
        {kv::ExcludeTrailingBackslash(s), Refusal::WindowsFolder},   // holds them all
        {s + L"Windows\\Temp", Refusal::None},
        {s + L"Users\\me\\Temp\\", Refusal::None},
        {s + L"work", Refusal::None},
        {s + L"not there yet", Refusal::None},
    };
    // The folder is printed on failure because the Refusal value alone does not show which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(CheckFolder(c.folder, g.guards), c.expected) << testing::PrintToString(c.folder);

    // A folder link to Program is refused as Program, so the guard follows links; the link is
    // removed whether or not the check passed.
    if (kvtest::MakeDirLink(s + L"link", s + L"Program"))
        EXPECT_EQ(CheckFolder(s + L"link", g.guards), Refusal::ProgramFolder) << "a link is judged by its target";
    else
        ADD_FAILURE() << "no folder link could be made";
    kvtest::RemoveDirLink(s + L"link");
    // Each refusal maps to a message key used to look up its text.
    EXPECT_STREQ(RefusalMessageKey(Refusal::BackupsFolder), L"FolderCleanerRefusedBackups");
}

TEST(FolderGuard, ThisSystemsFolders) {
    // The running system's real guards: the drive root, the Windows folder, the first system
    // folder, the profile, the application folder, backups, recycled and the folder above the
    // profile must all be refused.
    const GuardedFolders g = GuardedFolders::OfThisSystem();
    for (const std::wstring& folder :
         {std::wstring(L"C:\\"), kv::GetWindowsDirectoryPath(), g.system.front(), g.profile, AppDir(), g.backups,
          g.recycled, kv::ExtractFilePath(kv::ExcludeTrailingBackslash(g.profile))})
        EXPECT_NE(CheckFolder(folder, g), Refusal::None) << testing::PrintToString(folder);
    // A made-up folder on C: is allowed even though it does not exist.
    EXPECT_EQ(CheckFolder(L"C:\\kvtest\\some folder", g), Refusal::None);
}

TEST(FolderList, AddRemoveLoad) {
    Guarded g;
    kvn::UserLists lists;
    // Open takes the data folder and the sandbox path; lists.opened tells whether the list tables
    // opened.
    ASSERT_TRUE(lists.Open(g.dir.mkdir(L"Data"), g.dir.path()).lists.opened);
    const std::wstring a = g.dir / L"work", b = g.dir / L"Windows\\Temp";

    EXPECT_TRUE(AddFolder(lists.FolderCleaner, a, g.guards).stored);
    EXPECT_TRUE(AddFolder(lists.FolderCleaner, b, g.guards).stored);
    EXPECT_TRUE(AddFolder(lists.FolderCleaner, a, g.guards).stored);   // twice: two records
    // A spelling that differs only in case is stored as a separate record as well.
    EXPECT_TRUE(AddFolder(lists.FolderCleaner, kv::UpperCase(a), g.guards).stored);
    // A refused folder comes back with its refusal and is not stored.
    const AddResult refused = AddFolder(lists.FolderCleaner, g.dir / L"Program", g.guards);
    EXPECT_EQ(refused.refusal, Refusal::ProgramFolder);
    EXPECT_FALSE(refused.stored);
    // LoadFolders returns the records in the order they were added.
    EXPECT_EQ(LoadFolders(lists.FolderCleaner), (std::vector<std::wstring>{a, b, a, kv::UpperCase(a)}));

    EXPECT_EQ(RemoveFolder(lists.FolderCleaner, a), 2u);   // every record of exactly that text
    // The upper-case record survives because removal matches the text exactly.
    EXPECT_EQ(LoadFolders(lists.FolderCleaner), (std::vector<std::wstring>{b, kv::UpperCase(a)}));
    // Removing text that has no record returns 0.
    EXPECT_EQ(RemoveFolder(lists.FolderCleaner, a), 0u);
}

TEST(FolderEmptying, EmptiesAndCountsWhatWent) {
    Guarded g;
    const std::wstring work = g.dir / L"work";
    // work holds three counted files, 100 + 20 + 7 = 127 bytes; the file behind the link is not
    // counted.
    g.dir.write(L"work\\a.txt", std::string(100, 'a'));
    const std::wstring ro = g.dir.write(L"work\\sub\\readonly.txt", std::string(20, 'r'));
    ::SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY);
    g.dir.mkdir(L"work\\empty\\deeper");
    const std::wstring locked = g.dir.write(L"work\\busy\\locked.txt", std::string(7, 'l'));
    // A link inside leads out of the folder: it goes, what it leads to stays.
    const std::wstring keep = g.dir.write(L"elsewhere\\keep.txt", "keep");
    ASSERT_TRUE(kvtest::MakeDirLink(work + L"\\link", g.dir / L"elsewhere"));

    // Share mode 0 keeps the file locked for the whole emptying call; the handle is closed right
    // after it.
    HANDLE h = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const EmptyResult r = EmptyListedFolder(work, g.guards);
    ::CloseHandle(h);

    EXPECT_EQ(r.refusal, Refusal::None);
    EXPECT_TRUE(r.counts.found);
    // Counts taken before deleting: three files and 127 bytes.
    EXPECT_EQ(r.counts.filesBefore, 3u);
    EXPECT_EQ(r.counts.bytesBefore, 127u);
    // Deleted are a.txt and the read-only file, 100 + 20 = 120 bytes, so the read-only mark does
    // not stop deletion.
    EXPECT_EQ(r.counts.FilesDeleted(), 2u);
    EXPECT_EQ(r.counts.BytesDeleted(), 120u);
    // The locked file is the one left, so the run is not complete.
    EXPECT_EQ(r.counts.filesLeft, 1u);
    EXPECT_FALSE(r.counts.Complete());
    // The listed folder itself stays and only its contents go: sub and empty (with deeper) are
    // removed, while busy stays with its locked file.
    EXPECT_TRUE(PathExists(work));
    EXPECT_TRUE(PathExists(locked));
    EXPECT_FALSE(PathExists(work + L"\\sub"));
    EXPECT_FALSE(PathExists(work + L"\\empty"));
    EXPECT_EQ(kvtest::ReadFileBytes(keep), "keep");
    // Windows removes the link itself; Wine cannot remove a link it made on the host.
    if (PathExists(work + L"\\link")) {
        EXPECT_TRUE(RunningOnWine()) << "the link stayed";
        kvtest::RemoveDirLink(work + L"\\link");
    }

    // With the lock gone, a second run deletes the last file and is complete.
    const EmptyResult again = EmptyListedFolder(work, g.guards);
    EXPECT_TRUE(again.counts.Complete());
    EXPECT_EQ(again.counts.FilesDeleted(), 1u);
    // A missing folder is reported as not found rather than as refused.
    EXPECT_FALSE(EmptyListedFolder(g.dir / L"missing", g.guards).counts.found);
}

TEST(FolderEmptying, RefusedFoldersAreNotTouched) {
    Guarded g;
    for (const wchar_t* folder : {L"Windows", L"Windows\\System32", L"Users\\me", L"Program", L"Program\\Data",
                                  L"System Keelhaven Backups", L"System Keelhaven Backups\\2004",
                                  L"System Keelhaven Recycled"}) {
        // A file is put inside each guarded folder to show that the refusal comes before anything
        // is touched.
        const std::wstring file = g.dir.write(std::wstring(folder) + L"\\precious.txt", "x");
        const EmptyResult r = EmptyListedFolder(g.dir / folder, g.guards);
        EXPECT_NE(r.refusal, Refusal::None) << kv::WideToAnsi(folder);
        // found stays false for a refused folder, so no counts are gathered.
        EXPECT_FALSE(r.counts.found);
        EXPECT_TRUE(PathExists(file)) << kv::WideToAnsi(folder);
    }
}
