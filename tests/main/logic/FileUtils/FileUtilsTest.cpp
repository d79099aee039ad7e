/*
 * Tests time stamp names, shortcut reading and writing, and empty-folder finding against real
 * files in a scratch folder that each test makes for itself. The stamp tests fix the 17-digit
 * width and the counter that FreeNameInFolder adds when the bare stamp is already taken. The
 * shortcut tests write a link and read it back, both through the free functions and through one
 * reused TShellLink, and check that damaged and missing files give empty text. The folder tests
 * check what counts as empty, and that FindEmptyFolders lists folders holding nothing at all but
 * not folders that hold only empty folders.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Strings.h"

#include "logic/FileUtils/EmptyFolders.h"
#include "logic/FileUtils/Shortcuts.h"
#include "logic/FileUtils/TimeStamp.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {
// Fills SYSTEMTIME in field order; the third field, day of week, is 0 because the expected stamps
// carry no day of week.
SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s, int ms) {
    return SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                      static_cast<WORD>(mi), static_cast<WORD>(s), static_cast<WORD>(ms)};
}
} // namespace

TEST(TimeStamp, FixedWidthDigits) {
    // Every field is zero-padded: month 3 becomes 03, day 5 becomes 05 and milliseconds 10 becomes
    // 010, so 4+2+2+2+2+2+3 gives 17 digits.
    EXPECT_EQ(TimeStampString(Time(2024, 3, 5, 7, 8, 9, 10)), L"20240305070809010");
    EXPECT_EQ(TimeStampString(Time(2024, 12, 31, 23, 59, 59, 999)), L"20241231235959999");
    // Moments that ran together before stay apart.
    EXPECT_NE(TimeStampString(Time(2024, 11, 1, 1, 2, 3, 4)), TimeStampString(Time(2024, 1, 11, 1, 2, 3, 4)));
    // Without an argument the current time is used, so only the width and the digits can be
    // checked, not the value.
    const std::wstring now = TimeStampString();
    EXPECT_EQ(now.size(), 17u);
    EXPECT_EQ(now.find_first_not_of(L"0123456789"), std::wstring::npos);
}

TEST(TimeStamp, FreeNameAddsACounter) {
    kvtest::ScratchDir dir;
    const std::wstring stamp = L"20240305070809010";
    // A folder that does not exist yet gives the stamp itself, with no counter.
    EXPECT_EQ(FreeNameInFolder(dir / L"not made yet\\", stamp), stamp);
    EXPECT_EQ(FreeNameInFolder(dir.path(), stamp), stamp);
    // Once a file holds the bare name, the counter starts at _1; a folder named with _1 counts as
    // taken too, so _2 follows.
    dir.write(stamp);
    EXPECT_EQ(FreeNameInFolder(dir.path(), stamp), stamp + L"_1");
    dir.mkdir(stamp + L"_1");
    EXPECT_EQ(FreeNameInFolder(dir.path(), stamp), stamp + L"_2");
}

TEST(Shortcuts, CommandLineText) {
    const struct {
        // In these cases the target is always quoted, and an already quoted target is not quoted
        // twice; arguments are quoted unless they already hold quotes, and empty arguments add
        // nothing.
        const wchar_t *target, *arguments, *line;
    } cases[] = {
        {L"C:\\App\\a.exe", L"-min -x", L"\"C:\\App\\a.exe\" \"-min -x\""},
        {L"C:\\App\\a.exe", L"", L"\"C:\\App\\a.exe\""},
        {L"\"C:\\App\\a.exe\"", L"\"x y\" -z", L"\"C:\\App\\a.exe\" \"x y\" -z"},
        {L"", L"", L"\"\""},
        {L"", L"-a", L"\"\" \"-a\""},
    };
    // The target is streamed on failure so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(ShortcutCommandLine(c.target, c.arguments), c.line) << c.target;
}

TEST(Shortcuts, WrittenAndReadBack) {
    kvtest::ScratchDir dir;
    // The target lies under a folder name with a space, which the quoted command line must keep
    // together.
    const std::wstring app = dir.write(L"Program Files\\App\\app.exe", "MZ");
    const std::wstring lnk = dir / L"Start\\app.lnk";
    dir.mkdir(L"Start");
    // The Start folder has to exist before the link is written; the arguments are passed
    // separately and come back quoted in the command line.
    ASSERT_TRUE(SetShortcutTarget(lnk, app, L"-min -x"));
    EXPECT_EQ(GetShortcutTarget(lnk), app);
    EXPECT_EQ(GetShortcutCommandLine(lnk), L"\"" + app + L"\" \"-min -x\"");

    // Rewriting an existing shortcut; one link object for many reads.
    const std::wstring other = dir.write(L"other.exe", "MZ");
    ASSERT_TRUE(SetShortcutTarget(lnk, other, L""));
    // Load on one TShellLink replaces whatever it held, so a single object reads several files in
    // turn.
    TShellLink link;
    ASSERT_TRUE(link.Valid());
    ASSERT_TRUE(link.Load(lnk));
    EXPECT_EQ(link.Target(), other);
    EXPECT_EQ(link.Arguments(), L"");

    // What cannot be read gives empty texts, and leaves nothing behind in the object.
    const std::wstring damaged = dir.write(L"damaged.lnk", "not a shortcut at all");
    // A failed Load drops the target left over from the earlier successful load instead of keeping
    // it.
    EXPECT_FALSE(link.Load(damaged));
    EXPECT_EQ(link.Target(), L"");
    EXPECT_EQ(GetShortcutTarget(damaged), L"");
    EXPECT_EQ(GetShortcutCommandLine(dir / L"missing.lnk"), L"");
    // Writing over an unreadable file starts an empty link.
    ASSERT_TRUE(SetShortcutTarget(damaged, app, L""));
    // SetShortcutTarget succeeds over a file that is not a shortcut, and the new target reads
    // back.
    EXPECT_EQ(GetShortcutTarget(damaged), app);
}

TEST(EmptyFolders, IsFolderEmpty) {
    kvtest::ScratchDir dir;
    // mkdir returns the path; the plain spelling and the trailing-backslash spelling are both
    // empty.
    EXPECT_TRUE(IsFolderEmpty(dir.mkdir(L"empty")));
    EXPECT_TRUE(IsFolderEmpty(dir / L"empty\\"));
    const std::wstring hidden = dir.write(L"hidden\\h.txt");
    ::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    // A hidden file still makes its folder not empty.
    EXPECT_FALSE(IsFolderEmpty(dir / L"hidden"));
    // A missing path and a plain file are both reported as not empty, so false alone does not mean
    // the folder holds something.
    EXPECT_FALSE(IsFolderEmpty(dir / L"missing"));
    EXPECT_FALSE(IsFolderEmpty(dir.write(L"file.txt")));
}

TEST(EmptyFolders, OnlyFoldersEmptyWhenMet) {
    kvtest::ScratchDir dir;
    dir.mkdir(L"a\\b\\c");
    dir.mkdir(L"a\\d");
    dir.write(L"x\\y\\keep.txt");
    dir.mkdir(L"x\\z");
    std::vector<std::wstring> found;
    // The search starts without a trailing backslash, and its results come in search order, hence
    // the sort. Folder a holds only empty folders and is not listed, and neither is x, whose y
    // holds a file.
    EXPECT_TRUE(FindEmptyFolders(kv::ExcludeTrailingBackslash(dir.path()), found));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{dir / L"a\\b\\c", dir / L"a\\d", dir / L"x\\z"}));

    found.clear();
    EXPECT_TRUE(FindEmptyFolders(dir / L"a\\d", found));   // the folder itself is never listed
    EXPECT_TRUE(found.empty());
    // A predicate that answers false stops the search: false is returned and found stays empty,
    // although empty folders exist below.
    EXPECT_FALSE(FindEmptyFolders(dir.path(), found, [] { return false; }));
    EXPECT_TRUE(found.empty());
}
