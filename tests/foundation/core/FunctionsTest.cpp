/*
 * Checks the general file, folder, registry, text and shell helpers against the live system and
 * scratch files or registry keys. Each test calls the helper directly and compares its result with
 * fixed cases, and several pass stale values in to show that outputs are cleared or that the
 * process's current folder and error mode are left as they were. The error-text test loads
 * language text into the shared CurrentLanguage object, so its wording depends on what was loaded
 * last. The shell-item tests run inside a fixture that opens a COM apartment for each test and
 * closes it afterwards.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

#include "core/DiskInfoFAT32.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using namespace kv;

namespace {
// Reads the process's current folder so a test can show that a helper left it unchanged.
std::wstring CurrentFolder() {
    wchar_t buf[MAX_PATH];
    DWORD n = ::GetCurrentDirectoryW(MAX_PATH, buf);
    return std::wstring(buf, n);
}
} // namespace

TEST(Functions, BackslashIsAddedOnlyWhereMissing) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L""}, {L"C:\\", L"C:\\"}, {L"C:", L"C:\\"}, {L"C:\\a b", L"C:\\a b\\"}, {L"\\\\srv\\share\\", L"\\\\srv\\share\\"},
    };
    // Both helpers must agree: empty stays empty, "C:" gains a backslash, and paths that already
    // end in one are left alone.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(IncludeBackslash(in), out) << in;
        EXPECT_EQ(AddBackslash(in), out) << in;
    }
}

TEST(Functions, DirectoryTestsLeaveCurrentFolderAndErrorModeAlone) {
    kvtest::ScratchDir dir;
    const std::wstring file = dir.write(L"f.txt", "x");
    const std::wstring sub = dir.mkdir(L"sub");
    const std::wstring before = CurrentFolder();
    // The error mode can only be read by setting it, so it is set to 0 and put straight back.
    const UINT mode = ::SetErrorMode(0);
    ::SetErrorMode(mode);

    EXPECT_TRUE(IsDirectory(sub));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_FALSE(IsDirectory(dir / L"missing"));
    EXPECT_TRUE(DirectoryAccessible(sub));
    EXPECT_TRUE(DirectoryAccessible(sub + L"\\"));
    // A drive root and a folder with a trailing backslash both count as accessible, while a file,
    // a missing path, a missing drive and empty text do not.
    EXPECT_TRUE(DirectoryAccessible(L"C:\\"));
    EXPECT_FALSE(DirectoryAccessible(file));
    EXPECT_FALSE(DirectoryAccessible(dir / L"missing"));
    EXPECT_FALSE(DirectoryAccessible(L"Q:\\"));
    EXPECT_FALSE(DirectoryAccessible(L""));

    EXPECT_EQ(CurrentFolder(), before);
    // SetErrorMode returns the mode it replaces, so getting mode back shows the helpers restored
    // it.
    EXPECT_EQ(::SetErrorMode(mode), mode);
}

TEST(Functions, FileSizesAreSixtyFourBit) {
    kvtest::ScratchDir dir;
    const std::wstring small = dir.write(L"small.bin", std::string(1234, 'x'));
    const std::wstring big = dir / L"big.bin";
    const uint64_t fiveGiB = 5ull << 30;
    kvtest::MakeSizedFile(big, static_cast<int64_t>(fiveGiB));

    EXPECT_EQ(GetFileSizeByName(small), 1234u);
    EXPECT_EQ(GetFileSizeByName(big), fiveGiB);
    // FileSizeLow is expected to return the full 64-bit size too, not just the low 32 bits.
    EXPECT_EQ(FileSizeLow(big), fiveGiB);
    // A missing file gives 0 from both helpers rather than an error.
    EXPECT_EQ(GetFileSizeByName(dir / L"missing.bin"), 0u);
    EXPECT_EQ(FileSizeLow(dir / L"missing.bin"), 0u);
}

TEST(Functions, SpecialFoldersAndWindowsFolder) {
    const std::wstring windows = GetWindowsDirectoryPath();
    ASSERT_FALSE(windows.empty());
    // The Windows folder comes back without a trailing backslash, and it matches the CSIDL_WINDOWS
    // path only when case is ignored.
    EXPECT_NE(windows.back(), L'\\');
    EXPECT_TRUE(IsDirectory(windows));
    EXPECT_TRUE(SameText(GetSpecialFolderPath(CSIDL_WINDOWS), windows));
    EXPECT_TRUE(IsDirectory(GetSpecialFolderPath(CSIDL_PROFILE)));
    EXPECT_EQ(GetSpecialFolderPath(0x7f), L"");   // no such folder
}

TEST(Functions, ListFilesByMaskListsNamesInSearchOrder) {
    kvtest::ScratchDir dir;
    dir.write(L"a.txt");
    dir.write(L"b.txt");
    dir.write(L"c.log");
    // A folder named d.txt shows that the mask matches folders as well as files.
    dir.mkdir(L"d.txt");
    // The stale entry shows that the list is cleared before names are added.
    std::vector<std::wstring> names{L"stale"};

    ASSERT_TRUE(ListFilesByMask(dir.path(), L"*.txt", names));   // trailing backslash dropped
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.txt", L"b.txt", L"d.txt"}));

    // The "*" mask also returns "." and "..".
    ASSERT_TRUE(ListFilesByMask(ExcludeTrailingBackslash(dir.path()), L"*", names));
    EXPECT_NE(std::find(names.begin(), names.end(), L"."), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L".."), names.end());

    // No match returns false and leaves the list empty; so does an empty folder path.
    EXPECT_FALSE(ListFilesByMask(dir.path(), L"*.none", names));
    EXPECT_TRUE(names.empty());
    names.push_back(L"stale");
    EXPECT_FALSE(ListFilesByMask(L"", L"*", names));
    EXPECT_TRUE(names.empty());
}

TEST(Functions, DeleteAllRegistryValuesKeepsSubkeys) {
    kvtest::ScratchKey key;
    key.setString(L"", L"one", L"1");
    key.setString(L"", L"two", L"2");
    // An empty subkey writes to the scratch key itself, and an empty value name sets its default
    // value.
    key.setString(L"", L"", L"default");
    key.setString(L"Sub", L"kept", L"3");

    DeleteAllRegistryValues(key.root(), key.subkey());

    HKEY k = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(key.root(), key.subkey().c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    // values starts at 99 so a failed query cannot pass the check for zero.
    DWORD values = 99, subkeys = 0;
    ::RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                       nullptr);
    ::RegCloseKey(k);
    // All three values, the default one included, are gone, while the one subkey and its "kept"
    // value survive.
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(subkeys, 1u);
    wchar_t buf[8];
    DWORD size = sizeof buf;
    EXPECT_EQ(::RegGetValueW(key.root(), (key.subkey() + L"\\Sub").c_str(), L"kept", RRF_RT_REG_SZ, nullptr, buf,
                             &size),
              ERROR_SUCCESS);

    // A missing key is not created, an empty path touches nothing.
    const std::wstring missing = key.subkey() + L"\\Missing";
    DeleteAllRegistryValues(key.root(), missing);
    EXPECT_NE(::RegOpenKeyExW(key.root(), missing.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    key.setString(L"", L"again", L"x");
    // After this call with an empty path, the value "again" must still be there.
    DeleteAllRegistryValues(key.root(), L"");
    size = sizeof buf;
    EXPECT_EQ(::RegGetValueW(key.root(), key.subkey().c_str(), L"again", RRF_RT_REG_SZ, nullptr, buf, &size),
              ERROR_SUCCESS);
}

TEST(Functions, StrToWideBufferRefusesWhatDoesNotFit) {
    // 511 characters pass and 512 are refused, which puts the limit between the two.
    const std::wstring fits(511, L'a');
    EXPECT_EQ(StrToWideBuffer(fits), fits);
    EXPECT_EQ(StrToWideBuffer(std::wstring(512, L'a')), L"");
    EXPECT_EQ(StrToWideBuffer(std::wstring(600, L'a')), L"");
    EXPECT_EQ(StrToWideBuffer(L""), L"");
    EXPECT_EQ(StrToWideBuffer(L"C:\\Program Files\\x.exe"), L"C:\\Program Files\\x.exe");
    // Text holding an embedded null is refused as a whole.
    EXPECT_EQ(StrToWideBuffer(std::wstring(L"ab\0cd", 5)), L"");
}

TEST(Functions, SystemErrorTextCodesAndWording) {
    // Codes the system has no words for show their number alone; a system's
    // words, where it has some, come before it. The shipped English wording:
    CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    // numberOnly means the whole text must equal the ending, so the system offered no words for
    // that code.
    const struct {
        DWORD code;
        const wchar_t* ending;
        bool numberOnly;
    } kCases[] = {
        {0xA0001234u, L"system error 0xA0001234", true},  {0xC00DFFFFu, L"system error 0xC00DFFFF", true},
        {0x80000000u, L"system error 0x80000000", false}, {0x0000ABCDu, L"system error 43981", true},
        {0x7FFFFFFFu, L"system error 2147483647", true},  {ERROR_ACCESS_DENIED, L", system error 5", false},
    };
    for (const auto& c : kCases) {
        const std::wstring text = SystemErrorText(c.code);
        SCOPED_TRACE(text);
        EXPECT_TRUE(text.ends_with(c.ending));
        if (c.numberOnly) {
            EXPECT_EQ(text, c.ending);
        }
    }
    // Access denied has system words, so its text is longer than the bare ending.
    EXPECT_GT(SystemErrorText(ERROR_ACCESS_DENIED).size(), std::wstring(L", system error 5").size());

    // The wording is the language file's.
    CurrentLanguage().LoadLanguageText("[Messages]\r\nsSystemErrorCode=Systemfehler %s\r\n"
                                       "sSystemErrorWords=%s (Systemfehler %s)\r\n");
    EXPECT_EQ(SystemErrorText(0xA0001234u), L"Systemfehler 0xA0001234");
    EXPECT_TRUE(SystemErrorText(ERROR_ACCESS_DENIED).ends_with(L" (Systemfehler 5)"));
    // A file without it (or none) still lets the error be told, in English.
    CurrentLanguage().LoadLanguageText("");
    EXPECT_EQ(SystemErrorText(0xA0001234u), L"system error 0xA0001234");
}

TEST(DiskInfo, TotalSizeOfExistingAndMissingDrives) {
    // Both size helpers give -1 for a missing drive or an empty path.
    EXPECT_GT(GetDiskTotalSize(L"C:\\"), 0);
    EXPECT_GT(DiskTotalBytes(L"C:\\"), 0);
    EXPECT_EQ(GetDiskTotalSize(L"Q:\\"), -1);
    EXPECT_EQ(DiskTotalBytes(L"Q:\\"), -1);
    EXPECT_EQ(GetDiskTotalSize(L""), -1);
    EXPECT_EQ(DiskTotalBytes(L""), -1);
}

class DirItemTest : public ::testing::Test {
protected:
    // SUCCEEDED also covers S_FALSE, which likewise needs a matching CoUninitialize.
    void SetUp() override { comOk_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override {
        if (comOk_) ::CoUninitialize();
    }
    bool comOk_ = false;
};

TEST_F(DirItemTest, FolderPathGivesShellNameUnlessCaptionGiven) {
    kvtest::ScratchDir dir;
    const std::wstring sub = dir.mkdir(L"Holiday Pictures");

    // The arguments are the id, the path, the caption and the flag; with an empty caption the
    // shell's name for the folder is shown.
    DirItemInfo plain = MakeDirItem(102, sub, L"", 1);
    EXPECT_EQ(plain.item.Id, 102);
    EXPECT_EQ(plain.item.Flag, 1);
    EXPECT_EQ(plain.item.Path, sub);
    EXPECT_EQ(plain.item.DisplayName, L"Holiday Pictures");
    EXPECT_FALSE(plain.item.NotFixed);
    EXPECT_GE(plain.iconIndex, 0);

    DirItemInfo captioned = MakeDirItem(103, sub, L"My caption", 0);
    EXPECT_EQ(captioned.item.DisplayName, L"My caption");
}

TEST_F(DirItemTest, NotFixedFollowsTheDriveOfThePath) {
    EXPECT_FALSE(MakeDirItem(1, L"C:\\", L"c", 0).item.NotFixed);
    // NotFixed is false for C: and D: here and true for a missing drive and a network share.
    EXPECT_FALSE(MakeDirItem(1, L"D:\\tests-bin", L"d", 0).item.NotFixed);
    EXPECT_TRUE(MakeDirItem(1, L"Q:\\nothing", L"q", 0).item.NotFixed);
    EXPECT_TRUE(MakeDirItem(1, L"\\\\server\\share\\folder", L"n", 0).item.NotFixed);
}

TEST_F(DirItemTest, SpecialFolderWithoutPath) {
    // With no path, the path is taken from the special folder the id names.
    DirItemInfo windows = MakeDirItem(CSIDL_WINDOWS, L"", L"", 0);
    EXPECT_TRUE(SameText(windows.item.Path, GetWindowsDirectoryPath()));
    EXPECT_FALSE(windows.item.DisplayName.empty());
    EXPECT_FALSE(windows.item.NotFixed);
    EXPECT_EQ(windows.item.Id, CSIDL_WINDOWS);

    // A folder with no file-system path is not scanned.
    DirItemInfo computer = MakeDirItem(CSIDL_DRIVES, L"", L"Computer", 0);
    EXPECT_EQ(computer.item.Path, L"");
    EXPECT_TRUE(computer.item.NotFixed);
    EXPECT_EQ(computer.item.DisplayName, L"Computer");
}
