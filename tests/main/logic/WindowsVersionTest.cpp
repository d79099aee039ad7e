/*
 * Checks the Windows version helpers against a table of known releases, plus the system the tests
 * run on.
 */
#include <gtest/gtest.h>

#include "logic/WindowsVersion.h"

using namespace kvn;

namespace {
// Short names for the two platform IDs used in the case table.
constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD kNT = VER_PLATFORM_WIN32_NT;
} // namespace

TEST(WindowsVersion, FamilyFlagsAndDefragmenter) {
    struct Case {
        const char* name;
        TWindowsVersion v;
        int family;
        bool win9x, nt, w2000, xp;
        std::wstring_view defrag;
    };
    // Each entry holds the platform, major, minor and build numbers. The family is 1 for 95, 2 for
    // 98 and Me, 3 for NT 3 and 4, 4 for NT 5.x and 0 for anything later. Only 5.0 counts as 2000
    // and only 5.1 counts as XP, so Server 2003 (5.2) is neither. XP alone gets dfrg.msc as its
    // defragmenter.
    const Case cases[] = {
        {"95", {k9x, 4, 0, 950}, 1, true, false, false, false, L"defrag.exe"},
        {"98", {k9x, 4, 10, 1998}, 2, true, false, false, false, L"defrag.exe"},
        {"Me", {k9x, 4, 90, 3000}, 2, true, false, false, false, L"defrag.exe"},
        {"NT 3.51", {kNT, 3, 51, 1057}, 3, false, true, false, false, L"defrag.exe"},
        {"NT 4", {kNT, 4, 0, 1381}, 3, false, true, false, false, L"defrag.exe"},
        {"2000", {kNT, 5, 0, 2195}, 4, false, true, true, false, L"defrag.exe"},
        {"XP", {kNT, 5, 1, 2600}, 4, false, true, false, true, L"dfrg.msc"},
        {"Server 2003", {kNT, 5, 2, 3790}, 4, false, true, false, false, L"defrag.exe"},
        {"Vista", {kNT, 6, 0, 6000}, 0, false, true, false, false, L"defrag.exe"},
        {"10", {kNT, 10, 0, 19045}, 0, false, true, false, false, L"defrag.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetWindowsFamily(c.v), c.family);
        EXPECT_EQ(IsWin9x(c.v), c.win9x);
        EXPECT_EQ(IsNTPlatform(c.v), c.nt);
        EXPECT_EQ(IsWindows2000(c.v), c.w2000);
        EXPECT_EQ(IsWindowsXP(c.v), c.xp);
        EXPECT_EQ(DefragmentTarget(c.v), c.defrag);
    }
}

TEST(WindowsVersion, TheRunningSystemIsAnNTSystem) {
    TWindowsVersion v = CurrentWindowsVersion();
    EXPECT_TRUE(IsNTPlatform(v));
    // The test host must be an NT system with a major version of at least 5.
    EXPECT_GE(v.major, 5u);
}
