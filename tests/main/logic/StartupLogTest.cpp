/*
 * Checks how startup log lines are formatted and written. FormatLogLine gives
 * "[hh<sep>mm<sep>ss]text", with zero-padded fields and the text kept as is. A TStartupLog
 * rewrites its file after each line, so the file holds only the lines of this start, in ANSI with
 * CRLF endings. When the file cannot be written, the lines are still kept in memory and Add
 * returns false.
 */
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "logic/StartupLog.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {
// Only the time fields reach the formatted line.
SYSTEMTIME At(WORD h, WORD m, WORD s) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 1;
    t.wDay = 15;
    t.wHour = h;
    t.wMinute = m;
    t.wSecond = s;
    return t;
}
} // namespace

TEST(StartupLog, LineFormat) {
    struct Case {
        SYSTEMTIME time;
        std::wstring_view sep, text, line;
    };
    // The text is not a format string, so "%s" and the blanks come through unchanged.
    const Case cases[] = {
        {At(9, 5, 3), L":", L"Loading Main Window...", L"[09:05:03]Loading Main Window..."},
        {At(23, 59, 59), L":", L"x", L"[23:59:59]x"},
        {At(0, 0, 0), L".", L"", L"[00.00.00]"},
        {At(13, 7, 30), L":", L" [a]%s ", L"[13:07:30] [a]%s "},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLogLine(c.time, c.text, c.sep), c.line);
}

TEST(StartupLog, FileHoldsExactlyTheLinesOfThisStart) {
    kvtest::ScratchDir dir;
    // The older line must not survive the first write.
    std::wstring path = dir.write(L"log.txt", "[01:02:03]from the previous start\r\n");
    TStartupLog log(path);
    const std::wstring sep = LocaleTimeSeparator();
    ASSERT_FALSE(sep.empty());
    EXPECT_TRUE(log.AddAt(At(10, 0, 1), L"sLoading"));
    EXPECT_EQ(kvtest::ReadFileBytes(path), kv::WideToAnsi(L"[10" + sep + L"00" + sep + L"01]sLoading") + "\r\n");
    EXPECT_TRUE(log.AddAt(At(10, 0, 2), L"Loading Main Window..."));
    EXPECT_TRUE(log.Add(L"Caf\u00e9"));
    ASSERT_EQ(log.Lines().size(), 3u);
    std::string expected;
    for (const std::wstring& line : log.Lines()) expected += kv::WideToAnsi(line) + "\r\n";
    EXPECT_EQ(kvtest::ReadFileBytes(path), expected);
    EXPECT_EQ(log.Lines()[1], L"[10" + sep + L"00" + sep + L"02]Loading Main Window...");
    EXPECT_EQ(log.Lines()[2].substr(0, 1), L"[");
    EXPECT_EQ(log.Lines()[2].substr(log.Lines()[2].size() - 5), L"]Caf\u00e9");
}

TEST(StartupLog, UnwritableFileKeepsTheLinesAndReportsFailure) {
    kvtest::ScratchDir dir;
    // One path lies in a folder that does not exist, the other is itself a folder; neither may
    // make a folder.
    for (std::wstring path : {dir / L"missing folder\\log.txt", dir.mkdir(L"log.txt")}) {
        TStartupLog log(path);
        EXPECT_FALSE(log.Add(L"sLoading"));
        EXPECT_FALSE(log.Add(L"Loading Main Window..."));
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    EXPECT_FALSE(kvtest::PathExists(dir / L"missing folder"));
}
