// Startup-folder shortcuts: the command line the list shows, and an edited
// command line split back into target and arguments.
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "logic/Startup/Shortcuts.h"
#include "support/TestSupport.h"

using namespace kvn;

TEST(SplitShortcutCommand, Table) {
    struct Case {
        const wchar_t* line;
        const wchar_t* target;
        const wchar_t* arguments;
    } cases[] = {
        {L"C:\\App\\a.exe", L"C:\\App\\a.exe", L""},
        {L"C:\\App\\a.exe -min", L"C:\\App\\a.exe -min", L""},   // no quote: all of it
        {L"\"C:\\My App\\a.exe\" /min", L"C:\\My App\\a.exe", L"/min"},
        {L"\"C:\\My App\\a.exe\"", L"C:\\My App\\a.exe", L""},
        {L"\"C:\\App\\a.exe\" \"-min -x\"", L"C:\\App\\a.exe", L"\"-min -x\""},
        {L"C:\\App\\a.exe \"x y\"", L"C:\\App\\a.exe", L"\"x y\""},
        {L"C:\\App\\a.exe  \"x\"", L"C:\\App\\a.exe", L"\"x\""},
        // A quote right after the name, no blank before it: the name is whole.
        {L"C:\\windows\\notepad.exe\" \"/x\"", L"C:\\windows\\notepad.exe", L"\" \"/x\""},
        {L"\"C:\\App\\a.exe", L"C:\\App\\a.exe", L""},   // never closed
    };
    for (const Case& c : cases) {
        TShortcutCommand split = SplitShortcutCommand(c.line);
        EXPECT_EQ(split.target, c.target) << c.line;
        EXPECT_EQ(split.arguments, c.arguments) << c.line;
    }
}

// Unquoted lines against real files: the longest part before a blank that
// names a file is the target, the rest the arguments; a line naming no file
// (or a folder) keeps all of it as the target.
TEST(SplitShortcutCommand, UnquotedLinesFindTheirFile) {
    kvtest::ScratchDir dir(L"split");
    const std::wstring app = dir.write(L"App\\a.exe", "MZ");
    const std::wstring spaced = dir.write(L"My App\\b.exe", "MZ");
    dir.write(L"Tools\\run", "MZ");
    const std::wstring runNow = dir.write(L"Tools\\run now.exe", "MZ");
    const std::wstring folder = dir / L"My App";
    const std::wstring missing = dir / L"App\\missing.exe";
    struct Case {
        std::wstring line, target, arguments;
    } cases[] = {
        {app, app, L""},
        {app + L" /x", app, L"/x"},
        {app + L"  /x -y", app, L"/x -y"},
        {spaced, spaced, L""},
        {spaced + L" /min", spaced, L"/min"},
        {runNow + L" x", runNow, L"x"},   // "...\\run" names a file too: the longer part wins
        {L"\"" + spaced + L"\" /min", spaced, L"/min"},
        {app + L" \"x y\"", app, L"\"x y\""},
        {folder + L" /x", folder + L" /x", L""},
        {missing + L" /x", missing + L" /x", L""},
    };
    for (const Case& c : cases) {
        const TShortcutCommand split = SplitShortcutCommand(c.line);
        EXPECT_EQ(split.target, c.target) << kv::WideToUtf8(c.line);
        EXPECT_EQ(split.arguments, c.arguments) << kv::WideToUtf8(c.line);
    }
}

TEST(Shortcuts, WrittenTargetAndArgumentsReadBackQuoted) {
    kvtest::ScratchDir dir;
    const std::wstring target = dir.write(L"My App\\app.exe", "x");
    const std::wstring lnk = dir / L"App.lnk";
    ASSERT_TRUE(SetShortcutTarget(lnk, target, L"-min -x"));
    EXPECT_EQ(StartupShortcutCommandLine(lnk), L"\"" + target + L"\" \"-min -x\"");
    // Arguments that begin with a quote are shown as they are.
    ASSERT_TRUE(SetShortcutTarget(lnk, target, L"\"a b\" c"));
    EXPECT_EQ(StartupShortcutCommandLine(lnk), L"\"" + target + L"\" \"a b\" c");
    ASSERT_TRUE(SetShortcutTarget(lnk, target, L""));
    EXPECT_EQ(StartupShortcutCommandLine(lnk), L"\"" + target + L"\"");
    EXPECT_EQ(StartupShortcutCommandLine(dir / L"missing.lnk"), L"\"\"");
    EXPECT_FALSE(SetShortcutTarget(dir / L"no folder\\x.lnk", target, L""));
}
