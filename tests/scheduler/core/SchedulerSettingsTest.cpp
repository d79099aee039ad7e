// Section General of kvsched.ini, and the autostart value.
#include <gtest/gtest.h>

#include "logic/SchedulerLink.h"
#include "logic/Settings.h"
#include "scheduler/core/Autostart.h"
#include "scheduler/core/SchedulerSettings.h"
#include "support/TestSupport.h"

using namespace kvsched;

// With no file the scheduler reads as enabled and the tray icon as shown; the text values "off"
// and "yes" are not numbers, so they read as those same defaults rather than as what the words
// say.
TEST(SchedulerSettings, DefaultsAndDamagedValues) {
    kvtest::ScratchDir dir;
    const std::wstring ini = SchedulerSettingsPath(dir.path());
    EXPECT_EQ(ini, dir / L"kvsched.ini");
    EXPECT_TRUE(ReadSchedulerEnabled(ini));
    EXPECT_FALSE(ReadHideTrayIcon(ini));
    kvtest::WriteFileBytes(ini, "[General]\r\nEnabled=0\r\nHideTrayIcon=1\r\n");
    EXPECT_FALSE(ReadSchedulerEnabled(ini));
    EXPECT_TRUE(ReadHideTrayIcon(ini));
    kvtest::WriteFileBytes(ini, "[General]\r\nEnabled=off\r\nHideTrayIcon=yes\r\n");
    EXPECT_TRUE(ReadSchedulerEnabled(ini));
    EXPECT_FALSE(ReadHideTrayIcon(ini));
    // Writing false stores the digit 0, the numeric form that the reads above accept.
    ASSERT_TRUE(WriteSchedulerEnabled(ini, false));
    EXPECT_EQ(kvn::ReadIniString(ini, L"General", L"Enabled", L""), L"0");
}

// The main program reads back the handle the scheduler writes: window
// handles carry 32 significant bits, sign-extended.
TEST(SchedulerSettings, HandleAsTheMainProgramReadsIt) {
    kvtest::ScratchDir dir;
    const std::wstring ini = SchedulerSettingsPath(dir.path());
    // The values cover a small handle, the largest positive 32-bit value and a negative one; -16
    // must come back sign-extended to the same pointer.
    for (std::intptr_t value : {std::intptr_t{0x1234}, std::intptr_t{0x7FFFFFFF}, std::intptr_t{-16}}) {
        const HWND window = reinterpret_cast<HWND>(value);
        ASSERT_TRUE(WriteWindowHandle(ini, window));
        EXPECT_EQ(kvn::ReadSchedulerHandle(ini), window) << value;
    }
    // A null handle is stored as the text 0 and reads back as null.
    ASSERT_TRUE(WriteWindowHandle(ini, nullptr));
    EXPECT_EQ(kvn::ReadIniString(ini, L"General", L"Handle", L""), L"0");
    EXPECT_EQ(kvn::ReadSchedulerHandle(ini), nullptr);
}

TEST(Autostart, ValueWrittenAndDeletedInAnExistingKeyOnly) {
    kvtest::ScratchKey key;
    const std::wstring exe = L"C:\\Program Files\\System Keelhaven 2\\kvnsched.exe";
    // The path holds spaces, so the command quotes it and appends /startup.
    EXPECT_EQ(AutostartCommand(exe), L"\"C:\\Program Files\\System Keelhaven 2\\kvnsched.exe\" /startup");
    ASSERT_TRUE(WriteAutostart(key.subkey(), exe));
    wchar_t buf[300] = {};
    // RegGetValueW takes the buffer size in bytes, not characters: 600 bytes for 300 wide
    // characters.
    DWORD size = sizeof buf;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, key.subkey().c_str(), kAutostartValue, RRF_RT_REG_SZ, nullptr, buf,
                             &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(buf), AutostartCommand(exe));
    ASSERT_TRUE(DeleteAutostart(key.subkey()));
    EXPECT_NE(::RegGetValueW(HKEY_CURRENT_USER, key.subkey().c_str(), kAutostartValue, RRF_RT_ANY, nullptr, nullptr,
                             nullptr),
              ERROR_SUCCESS);
    // Deleting a value that is already absent still reports success.
    EXPECT_TRUE(DeleteAutostart(key.subkey())) << "already gone";

    const std::wstring missing = key.subkey() + L"\\Missing";
    // Writing below a key that does not exist fails instead of creating the key, as the open below
    // confirms.
    EXPECT_FALSE(WriteAutostart(missing, exe));
    HKEY probe = nullptr;
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, missing.c_str(), 0, KEY_READ, &probe), ERROR_SUCCESS)
        << "the key is never created";
}

TEST(Autostart, TestKeyOnlyBelowTheTestRoot) {
    // The destructor clears the variable on every exit from the test, a failed check included, so
    // later code sees the default Run key.
    struct Restore {
        ~Restore() { ::SetEnvironmentVariableW(kRunKeyVariable, nullptr); }
    } restore;
    EXPECT_EQ(AutostartKeyPath(), kRunKey);
    ::SetEnvironmentVariableW(kRunKeyVariable, L"Software\\KeelhavenTest\\Sched\\Run");
    EXPECT_EQ(AutostartKeyPath(), L"Software\\KeelhavenTest\\Sched\\Run");
    // Each rejected override falls back to the real Run key: a path outside the test root, the
    // bare root with a trailing backslash, a path that climbs out with .., and a lower-case
    // spelling of an accepted path.
    for (const wchar_t* bad : {L"Software\\Other\\Run", L"Software\\KeelhavenTest\\", L"Software\\KeelhavenTest\\..\\X",
                               L"software\\keelhaventest\\x"}) {
        ::SetEnvironmentVariableW(kRunKeyVariable, bad);
        EXPECT_EQ(AutostartKeyPath(), kRunKey);
    }
}
