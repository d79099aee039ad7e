/*
 * Checks the browser-command helpers and the local account list. The first quoted text in a
 * command is taken as the program; unquoted or broken commands start nothing. The helper program
 * shows whether a start happened by writing a marker file named in the text passed to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/KVNUtils.h"
#include "support/TestSupport.h"

using namespace kv;

TEST(KVNUtils, BrowserProgramIsTheFirstQuotedText) {
    struct Case { const wchar_t* value; const wchar_t* program; };
    const Case cases[] = {
        {L"\"C:\\Program Files\\Browser\\browser.exe\" -nohome", L"C:\\Program Files\\Browser\\browser.exe"},
        {L"\"C:\\b.exe\" \"%1\"", L"C:\\b.exe"},
        {L"C:\\Program Files\\Browser\\browser.exe %1", L""},   // unquoted
        {L"\"C:\\b.exe", L""},                                    // one quote only
        {L"", L""},
        {L"\"\" x", L""},
    };
    // Only a full pair of quotes with text between them yields a program; anything else gives
    // empty text.
    for (const auto& c : cases) EXPECT_EQ(BrowserProgramFromCommand(c.value), c.program) << c.value;
}

TEST(KVNUtils, UnquotedBrowserCommandOpensNothing) {
    kvtest::ScratchDir dir;
    std::wstring marker = dir / L"started";
    // The helper would leave the marker if anything were started from this value.
    EXPECT_FALSE(OpenWithBrowserCommand(kvtest::HelperExe() + L" %1", L"exit 0 marker " + marker));
    EXPECT_FALSE(OpenWithBrowserCommand(L"", L"exit 0 marker " + marker));
    // Waits 300 ms so any program started by mistake has time to write the marker.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(kvtest::PathExists(marker));
}

TEST(KVNUtils, QuotedBrowserCommandStartsItsProgramWithTheUrl) {
    kvtest::ScratchDir dir;
    std::wstring marker = dir / L"started";
    ASSERT_TRUE(OpenWithBrowserCommand(L"\"" + kvtest::HelperExe() + L"\" -nohome", L"exit 0 marker " + marker));
    // Polls up to 100 times at 100 ms, about ten seconds, for the started helper to write the
    // marker.
    for (int i = 0; i < 100 && !kvtest::PathExists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(kvtest::PathExists(marker));
}

TEST(KVNUtils, LocalUserAccountsHaveNames) {
    std::vector<std::wstring> names = ListLocalUserAccounts();
    for (const auto& n : names) EXPECT_FALSE(n.empty());
    // The sandbox user is a normal account with a password.
    EXPECT_FALSE(names.empty());
}
