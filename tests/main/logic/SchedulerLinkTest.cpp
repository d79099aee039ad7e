/*
 * Tests the process list and the link to the scheduler program. It reads the window handle noted
 * in kvsched.ini and exercises WakeOrStartScheduler, which either revives the noted window of a
 * listed kvnsched.exe process or starts kvnsched.exe from the given folder. The fixture copies a
 * helper program there under that name and points KVHELPER_ARGS at started.txt, so a start shows
 * up as that file appearing. The process lists are mostly written by hand, so that the test
 * process can stand in for a scheduler that owns a test window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ProcessTestSupport.h"
#include "core/Strings.h"
#include "logic/Processes.h"
#include "logic/SchedulerLink.h"
#include "logic/Settings.h"

using namespace kvn;

namespace {

// Both the pid and the exact name, letter case included, must match.
bool Listed(const std::vector<TProcessEntry>& list, DWORD pid, std::wstring_view name) {
    return std::any_of(list.begin(), list.end(), [&](const TProcessEntry& e) {
        return e.pid == pid && e.exeName == name;
    });
}

struct SchedulerLinkFixture : ::testing::Test {
    kvtest::ScratchDir dir;
    std::wstring ini = dir / L"kvsched.ini";
    std::wstring argsFile = dir / L"started.txt";
    void SetUp() override {
        // FALSE as the last argument lets the copy overwrite an existing file.
        ASSERT_TRUE(::CopyFileW(kvtest::HelperExe().c_str(), (dir / L"kvnsched.exe").c_str(), FALSE))
            << "error " << ::GetLastError();
        ::SetEnvironmentVariableW(L"KVHELPER_ARGS", argsFile.c_str());
    }
    // The variable is cleared so that processes started later do not write into the argument file.
    void TearDown() override { ::SetEnvironmentVariableW(L"KVHELPER_ARGS", nullptr); }
    void NoteHandle(HWND window) {
        // Each call rewrites the whole file, so a Close key written by an earlier case is gone.
        kvtest::WriteFileBytes(ini, "[General]\r\nEnabled=1\r\nHandle=" + kvntest::HandleText(window) + "\r\n");
    }
    // The started scheduler's arguments, once it wrote them.
    std::string StartedArgs(const TSchedulerResult& r) {
        // Waits up to 10 s for the started process to exit, then polls up to 100 × 50 ms = 5 s for
        // the file. If the process cannot be opened, the wait is skipped.
        kv::UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, r.pid));
        if (process) ::WaitForSingleObject(process.get(), 10000);
        for (int i = 0; i < 100 && !kvtest::PathExists(argsFile); ++i) ::Sleep(50);
        return kvtest::PathExists(argsFile) ? kvtest::ReadFileBytes(argsFile) : std::string("(not started)");
    }
};

} // namespace

TEST(Processes, ListNamesExecutablesWithoutFolder) {
    kvtest::ScratchDir dir, dir2(L"2");   // one folder cannot hold both names
    kvntest::RunningCopy exact(dir, L"kvnsched.exe");
    kvntest::RunningCopy cased(dir2, L"KvnSched.exe");
    std::vector<TProcessEntry> list = ListProcesses();
    EXPECT_TRUE(Listed(list, exact.pid(), L"kvnsched.exe"));
    EXPECT_TRUE(Listed(list, cased.pid(), L"KvnSched.exe"));
    // The test runner itself is listed under its own executable name.
    EXPECT_TRUE(Listed(list, ::GetCurrentProcessId(), L"kvn_logic_tests.exe"));

    std::vector<TProcessEntry> named = ProcessesNamed(list, L"kvnsched.exe");
    EXPECT_TRUE(Listed(named, exact.pid(), L"kvnsched.exe"));
    // ProcessesNamed compares names with letter case, so the "KvnSched.exe" copy is not among the
    // matches.
    EXPECT_FALSE(std::any_of(named.begin(), named.end(), [&](const TProcessEntry& e) { return e.pid == cased.pid(); }));
}

TEST(SchedulerLink, HandleFromTheSettingsFile) {
    kvtest::ScratchDir dir;
    std::wstring ini = dir / L"kvsched.ini";
    struct Case {
        const char* text;
        std::intptr_t handle;
    };
    // An empty file, 0 and text that is not a number all give a null handle. 4294967294 is the
    // 32-bit pattern of -2 and is read as that same handle.
    const Case cases[] = {
        {"", 0},
        {"[General]\r\nHandle=0\r\n", 0},
        {"[General]\r\nHandle=abc\r\n", 0},
        {"[General]\r\nHandle=131170\r\n", 131170},
        {"[General]\r\nHandle=-2\r\n", -2},
        {"[General]\r\nHandle=4294967294\r\n", -2},   // the same handle noted unsigned
    };
    for (const Case& c : cases) {
        kvtest::WriteFileBytes(ini, c.text);
        EXPECT_EQ(ReadSchedulerHandle(ini), reinterpret_cast<HWND>(c.handle)) << c.text;
    }
}

TEST_F(SchedulerLinkFixture, RunningSchedulerIsWokenOnceAndNothingStarts) {
    kvntest::TestWindow window;
    NoteHandle(window.hwnd());
    const DWORD self = ::GetCurrentProcessId();
    // The test process stands in for the scheduler that owns the window.
    std::vector<TProcessEntry> list = {{4, L"other.exe"}, {self, L"kvnsched.exe"}, {self, L"kvnsched.exe"}};
    TSchedulerResult r = WakeOrStartScheduler(dir.path(), list);
    EXPECT_EQ(r.call, TSchedulerCall::Revived);
    EXPECT_EQ(r.pid, self);
    EXPECT_EQ(window.reviveCount(), 1);
    // The revive message carries the pid of the matched process as its lParam.
    EXPECT_EQ(window.lastReviveParam(), static_cast<LPARAM>(self));
    // A revive writes no Close key.
    EXPECT_EQ(ReadIniString(ini, L"General", L"Close", L"(none)"), L"(none)");
    ::Sleep(200);
    // The sleep gives a wrongly started helper time to write its file before the file is checked
    // to be absent.
    EXPECT_FALSE(kvtest::PathExists(argsFile));
}

TEST_F(SchedulerLinkFixture, WithoutAVerifiedWindowTheSchedulerIsStarted) {
    kvntest::TestWindow window;
    kvntest::TestWindow stale;
    HWND staleHandle = stale.hwnd();
    stale.destroy();
    kvtest::ScratchDir other(L"other");
    // The stand-in runs without the arguments file: a slow start of it must
    // not write over what a started scheduler wrote there.
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", nullptr);
    kvntest::RunningCopy running(other, L"kvnsched.exe");
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", argsFile.c_str());
    const DWORD self = ::GetCurrentProcessId();

    struct Case {
        const char* what;
        HWND noted;
        std::vector<TProcessEntry> list;
    };
    // Each case lacks one thing a revive needs: a listed name matching in exact case, a nonzero
    // handle, a live window, or a window owned by the listed pid. The real list holds the
    // "running" copy, whose pid does not own the window.
    const Case cases[] = {
        {"no scheduler process", window.hwnd(), {{self, L"kvn.exe"}}},
        {"name differs in letter case", window.hwnd(), {{self, L"KVNSCHED.EXE"}}},
        {"handle 0", nullptr, {{self, L"kvnsched.exe"}}},
        {"stale handle", staleHandle, {{self, L"kvnsched.exe"}}},
        {"window of another process", window.hwnd(), {{running.pid(), L"kvnsched.exe"}}},
        {"the real process list", window.hwnd(), ListProcesses()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileW(argsFile.c_str());
        // started.txt was deleted just before this, so each case sees only its own start.
        NoteHandle(c.noted);
        TSchedulerResult r = WakeOrStartScheduler(dir.path(), c.list);
        const DWORD error = ::GetLastError();   // of the start, when it failed
        ASSERT_EQ(r.call, TSchedulerCall::Started)
            << "error " << error << ", program there: " << kvtest::PathExists(dir / L"kvnsched.exe");
        EXPECT_NE(r.pid, 0u);
        // A start writes Close=0 and keeps Enabled=1 in the ini.
        EXPECT_EQ(ReadIniString(ini, L"General", L"Close", L""), L"0");
        EXPECT_EQ(ReadIniString(ini, L"General", L"Enabled", L""), L"1");
        // The helper writes one argument per line, so the scheduler was started with "/show"
        // alone.
        EXPECT_EQ(StartedArgs(r), "/show\n");
        EXPECT_EQ(window.reviveCount(), 0);
    }
}

TEST_F(SchedulerLinkFixture, MissingSchedulerProgramFailsQuietly) {
    ::DeleteFileW((dir / L"kvnsched.exe").c_str());
    // With an empty list nothing can be revived, and with the program deleted the start fails.
    TSchedulerResult r = WakeOrStartScheduler(dir.path(), {});
    EXPECT_EQ(r.call, TSchedulerCall::StartFailed);
    // Close=0 is written even when the start fails.
    EXPECT_EQ(ReadIniString(ini, L"General", L"Close", L""), L"0");
}

TEST_F(SchedulerLinkFixture, HungSchedulerWindowTimesOutWithoutASecondStart) {
    // "ready" makes sure the window exists before its handle is noted. "release" keeps the
    // window's thread blocked until the call under test has returned.
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    kv::UniqueHandle releaseOwner(release);
    HWND hung = nullptr;
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    kv::UniqueHandle readyOwner(ready);
    std::thread scheduler([&] {
        // The thread blocks in WaitForSingleObject and never handles the revive message, so the
        // call has to time out.
        kvntest::TestWindow window;   // never pumps while the test waits
        hung = window.hwnd();
        ::SetEvent(ready);
        ::WaitForSingleObject(release, 30000);
    });
    ::WaitForSingleObject(ready, 10000);
    NoteHandle(hung);
    const DWORD self = ::GetCurrentProcessId();
    DWORD start = ::GetTickCount();
    TSchedulerResult r = WakeOrStartScheduler(dir.path(), {{self, L"kvnsched.exe"}});
    DWORD waited = ::GetTickCount() - start;
    ::SetEvent(release);
    scheduler.join();
    EXPECT_EQ(r.call, TSchedulerCall::ReviveTimedOut);
    // The thread would stay blocked for up to 30 s, so a return in under 10 s means the call gave
    // up by itself.
    EXPECT_LT(waited, 10000u);
    // A timed-out revive neither starts a second scheduler nor writes Close.
    EXPECT_FALSE(kvtest::PathExists(argsFile));
    EXPECT_EQ(ReadIniString(ini, L"General", L"Close", L"(none)"), L"(none)");
}
