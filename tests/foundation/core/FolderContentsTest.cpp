#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using namespace kv;
using kvtest::PathExists;

namespace {
// Path of the system folder, built from the character count the call returns, so a failed call
// gives an empty string.
std::wstring SystemFolder() {
    wchar_t buf[MAX_PATH];
    UINT n = ::GetSystemDirectoryW(buf, MAX_PATH);
    return std::wstring(buf, n);
}

// Value of an environment variable, or empty when it is unset (count 0) or needs MAX_PATH
// characters or more, since the call then returns the size it would need.
std::wstring Env(const wchar_t* name) {
    wchar_t buf[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableW(name, buf, MAX_PATH);
    return n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

// Whether the folder holds at least one entry besides "." and "..".
bool HasEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    ListFilesByMask(folder, L"*", names);
    return names.size() > 2;
}
} // namespace

// Four files of 100, 20, 3 and 4000 bytes sum to 4123; the hidden and system one must be included.
TEST(GetFolderSize, CountsEveryFileIncludingHiddenAndSystem) {
    kvtest::ScratchDir dir;
    dir.write(L"a.bin", std::string(100, 'a'));
    const std::wstring hidden = dir.write(L"h.bin", std::string(20, 'h'));
    ::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    dir.write(L"sub\\b.bin", std::string(3, 'b'));
    dir.write(L"sub\\deeper\\c.bin", std::string(4000, 'c'));

    uint64_t bytes = 0, files = 0;
    // The second argument turns recursion on, so files in both nested subfolders are counted.
    GetFolderSize(dir.path(), true, bytes, files);
    EXPECT_EQ(bytes, 4123u);
    EXPECT_EQ(files, 4u);

    bytes = 5, files = 1;   // the counters are added to, not reset
    // Without recursion only a.bin and h.bin count, so 5 + 100 + 20 = 125 bytes and 1 + 2 = 3
    // files; the path also lacks its trailing backslash here.
    GetFolderSize(ExcludeTrailingBackslash(dir.path()), false, bytes, files);
    EXPECT_EQ(bytes, 125u);
    EXPECT_EQ(files, 3u);

    // An empty path adds nothing, so the file counter stays at 3 from the call before.
    GetFolderSize(L"", true, bytes, files);
    EXPECT_EQ(files, 3u);
}

// Five GiB is 5368709120 bytes, past any 32-bit count, so the sum must be carried in 64 bits.
TEST(GetFolderSize, FiveGiBFileCountsInFull) {
    kvtest::ScratchDir dir;
    kvtest::MakeSizedFile(dir / L"big.bin", 5ll << 30);
    uint64_t bytes = 0, files = 0;
    GetFolderSize(dir.path(), true, bytes, files);
    EXPECT_EQ(bytes, 5ull << 30);
    EXPECT_EQ(files, 1u);
}

// The second argument chooses whether the root itself goes and the third turns on recursion, as
// the other tests show.
TEST(DeleteFolderContents, EmptiesTheTreeButKeepsTheFolder) {
    kvtest::ScratchDir dir;
    const std::wstring root = dir.mkdir(L"work");
    dir.write(L"work\\plain.txt", "x");
    const std::wstring ro = dir.write(L"work\\readonly.txt", "x");
    ::SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const std::wstring sys = dir.write(L"work\\sub\\system.dat", "x");
    ::SetFileAttributesW(sys.c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    dir.write(L"work\\sub\\deeper\\a.txt", "x");
    dir.mkdir(L"work\\empty");
    const std::wstring locked = dir.write(L"work\\busy\\locked.txt", "x");
    // Opening with share mode 0 keeps the file open and locked while the delete runs.
    HANDLE h = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    // The five files are plain.txt, readonly.txt, system.dat, a.txt and the locked one; read-only,
    // hidden and system files are removed despite their attributes.
    EXPECT_EQ(DeleteFolderContents(root, false, true), 5);   // the locked file is counted too
    ::CloseHandle(h);

    EXPECT_TRUE(PathExists(root));
    EXPECT_TRUE(PathExists(locked));
    std::vector<std::wstring> left;
    ListFilesByMask(root, L"*", left);
    std::sort(left.begin(), left.end());
    // Only "busy" remains because it still holds the locked file; "sub", "deeper" and "empty" are
    // gone.
    EXPECT_EQ(left, (std::vector<std::wstring>{L".", L"..", L"busy"}));
}

TEST(DeleteFolderContents, DeletesTheFolderTooWhenAsked) {
    kvtest::ScratchDir dir;
    const std::wstring root = dir.mkdir(L"work");
    dir.write(L"work\\a\\b.txt", "x");
    // A trailing backslash on the root is accepted, and the one file inside a nested folder is the
    // count.
    EXPECT_EQ(DeleteFolderContents(root + L"\\", true, true), 1);
    EXPECT_FALSE(PathExists(root));
}

TEST(DeleteFolderContents, WithoutRecursionOnlyEmptySubfoldersGo) {
    kvtest::ScratchDir dir;
    const std::wstring root = dir.mkdir(L"work");
    dir.write(L"work\\top.txt", "x");
    dir.write(L"work\\full\\inner.txt", "x");
    dir.mkdir(L"work\\empty");
    // Only top.txt counts; "empty" goes because it holds nothing, while "full" keeps its file.
    EXPECT_EQ(DeleteFolderContents(root, false, false), 1);
    EXPECT_FALSE(PathExists(dir / L"work\\top.txt"));
    EXPECT_TRUE(PathExists(dir / L"work\\full\\inner.txt"));
    EXPECT_FALSE(PathExists(dir / L"work\\empty"));
}

TEST(DeleteFolderContents, LinksAreRemovedNeverFollowed) {
    kvtest::ScratchDir dir;
    const std::wstring keep = dir.write(L"outside\\keep.txt", "keep");
    const std::wstring root = dir.mkdir(L"work");
    dir.write(L"work\\own.txt", "x");
    // The link inside "work" points at "outside", which holds a file that must survive.
    if (!kvtest::MakeDirLink(dir / L"work\\link", dir / L"outside"))
        GTEST_SKIP() << "this system cannot make a folder link";

    uint64_t bytes = 0, files = 0;
    GetFolderSize(root, true, bytes, files);
    // Only own.txt, one byte, is counted, so the size walk did not enter the link.
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(bytes, 1u);

    // The count of 1 is own.txt alone; nothing reached through the link is deleted.
    EXPECT_EQ(DeleteFolderContents(root, false, true), 1);
    EXPECT_EQ(kvtest::ReadFileBytes(keep), "keep");
    // Windows removes the link itself; Wine cannot remove a host link.
    kvtest::RemoveDirLink(dir / L"work\\link");
}

TEST(DeleteFolderContents, RefusesRootsRelativeAndEmptyPaths) {
    kvtest::ScratchDir dir;
    const std::wstring canary = dir.write(L"canary.txt", "alive");
    const std::wstring work = dir.mkdir(L"work");
    const std::wstring inWork = dir.write(L"work\\a.txt", "x");
    // Covers blank text, drive roots with and without a backslash, drives that may not exist,
    // paths whose ".." steps climb out of their folder, relative and drive-relative forms, a
    // root-relative form, a share and a "\\?\" prefix on an otherwise valid folder.
    const std::wstring cases[] = {
        L"", L"   ", L"C:", L"C:\\", L"c:\\\\", L"D:\\", L"Q:\\", L"C:\\kvtest\\..", work + L"\\..\\..\\..",
        L"kvtest", L".", L"C:kvtest", L"\\kvtest", L"\\\\server\\share", L"\\\\?\\" + work,
    };
    for (const auto& folder : cases) {
        // Relative forms must not reach the scratch folder through the current folder.
        ::SetCurrentDirectoryW(work.c_str());
        // Each form must return 0, and the canary and the file inside "work" must both survive.
        EXPECT_EQ(DeleteFolderContents(folder, false, true), 0) << testing::PrintToString(folder);
        ::SetCurrentDirectoryW(L"C:\\");
        EXPECT_TRUE(PathExists(canary) && PathExists(inWork)) << testing::PrintToString(folder);
    }
}

TEST(DeleteFolderContents, RefusesSystemProfileAndProgramFolders) {
    // Each protected folder must already hold entries, so the check after the deletes can show
    // that nothing went.
    const std::wstring windows = GetWindowsDirectoryPath();
    const std::wstring system = SystemFolder();
    const std::wstring profile = GetSpecialFolderPath(CSIDL_PROFILE);
    // AppDir ends in a backslash, as program + L"kvhelper.exe" below relies on.
    const std::wstring program = AppDir();   // the test program's own folder
    ASSERT_TRUE(HasEntries(windows) && HasEntries(system) && HasEntries(profile));
    ASSERT_TRUE(PathExists(program + L"kvhelper.exe"));

    // Each folder also appears with a trailing backslash, a different case, a ".." or "." step, or
    // without its backslash, so matching must look past spelling.
    const std::wstring cases[] = {
        windows, windows + L"\\", UpperCase(windows), system, LowerCase(system) + L"\\",
        windows + L"\\system32\\..", profile, Env(L"USERPROFILE"), ExtractFilePath(profile),   // the profiles' parent
        program, ExcludeTrailingBackslash(program), UpperCase(program), L"D:\\tests-bin\\.",
    };
    for (const auto& folder : cases) {
        ASSERT_FALSE(folder.empty());
        // Passing true for the root as well is the widest delete asked for, and it must still be
        // refused.
        EXPECT_EQ(DeleteFolderContents(folder, true, true), 0) << testing::PrintToString(folder);
    }
    EXPECT_TRUE(HasEntries(windows) && HasEntries(system) && HasEntries(profile));
    EXPECT_TRUE(PathExists(program + L"kvhelper.exe"));
}

TEST(DeleteFolderContents, RefusesALinkToAProtectedFolder) {
    kvtest::ScratchDir dir;
    const std::wstring windows = GetWindowsDirectoryPath();
    const std::wstring link = dir / L"to-windows";
    if (!kvtest::MakeDirLink(link, windows)) GTEST_SKIP() << "this system cannot make a folder link";
    // Only go on when the system resolves the link to where it points.
    HANDLE h = ::CreateFileW(link.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    wchar_t final[MAX_PATH];
    DWORD n = ::GetFinalPathNameByHandleW(h, final, MAX_PATH, VOLUME_NAME_DOS);
    ::CloseHandle(h);
    // GetFinalPathNameByHandleW with VOLUME_NAME_DOS returns the resolved path with a "\\?\"
    // prefix, so it is compared against that form of the Windows folder.
    ASSERT_TRUE(n > 0 && n < MAX_PATH && SameText(std::wstring(final, n), L"\\\\?\\" + windows));

    // The link lies in a scratch folder but resolves to the Windows folder, so it must be refused.
    EXPECT_EQ(DeleteFolderContents(link, false, true), 0);
    EXPECT_TRUE(HasEntries(windows));
    kvtest::RemoveDirLink(link);
}

TEST(DeleteFolderContents, GuardsTheProfileAndItsParentsButNotWhatIsInside) {
    // The profile named by the environment stands in for the real one here,
    // so nothing outside the scratch folder is touched.
    kvtest::ScratchDir dir;
    const std::wstring profile = dir.mkdir(L"profile");
    const std::wstring temp = dir.mkdir(L"profile\\Temp");
    const std::wstring inTemp = dir.write(L"profile\\Temp\\a.tmp", "x");
    const std::wstring inProfile = dir.write(L"profile\\ntuser.dat", "x");
    // The old value is saved so it can be put back at the end; EXPECT failures do not return
    // early, so the restore always runs.
    const std::wstring saved = Env(L"USERPROFILE");
    ::SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());

    // The profile itself and its parent, the scratch root, must both be refused with a count of 0.
    EXPECT_EQ(DeleteFolderContents(profile, false, true), 0);
    EXPECT_EQ(DeleteFolderContents(dir.path(), false, true), 0);
    EXPECT_TRUE(PathExists(inTemp) && PathExists(inProfile));
    // The cleaners empty folders inside the profile (temporary files, cookies).
    EXPECT_EQ(DeleteFolderContents(temp, false, true), 1);
    EXPECT_FALSE(PathExists(inTemp));
    EXPECT_TRUE(PathExists(inProfile));

    ::SetEnvironmentVariableW(L"USERPROFILE", saved.c_str());
}
