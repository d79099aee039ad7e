/*
 * Tests for starting programs, using the kvhelper.exe test helper. Words on its command line set
 * its exit code, write a marker file, sleep or send a message, as the tests' own comments say.
 * RunProcessAndWait returns the child's exit code, or -1 when nothing could be started.
 * CanStartProgram creates the process but never lets it run. ResolveProgramFile names the file a
 * command line would start, and never takes a shorter program at a blank in an unquoted path.
 * ProgramFilesLayout plants that shorter decoy, and ChildrenNamed checks that no helper was left
 * running.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include "core/Functions.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using namespace kv;
using kvtest::PathExists;

namespace {
// The path is wrapped in quotes with no escaping; no path used here contains a quote.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Child processes of this test program that run the named image.
int ChildrenNamed(const wchar_t* image) {
    // The snapshot lists all processes. A failed snapshot returns -1, so a check that expects 0
    // fails instead of passing.
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32W pe{};
    // dwSize has to be set before Process32FirstW, or the walk fails at once.
    pe.dwSize = sizeof pe;
    int count = 0;
    for (BOOL ok = ::Process32FirstW(snap, &pe); ok; ok = ::Process32NextW(snap, &pe))
        if (pe.th32ParentProcessID == ::GetCurrentProcessId() && SameText(pe.szExeFile, image)) ++count;
    ::CloseHandle(snap);
    // Only processes whose parent is this test program are counted.
    return count;
}

// A scratch folder with the helper at "<S>Program Files\kvhelper.exe" and a
// decoy copy at "<S>Program.exe" that an unquoted command line must not start.
struct ProgramFilesLayout {
    // dir is declared first, so it is built before the members below use it to form their paths.
    kvtest::ScratchDir dir;
    std::wstring real = dir.mkdir(L"Program Files") + L"\\kvhelper.exe";
    std::wstring decoy = dir / L"Program.exe";
    std::wstring marker = dir / L"ran.txt";
    // Passing FALSE to CopyFileW lets an existing file be overwritten.
    ProgramFilesLayout() {
        ::CopyFileW(kvtest::HelperExe().c_str(), real.c_str(), FALSE);
        ::CopyFileW(kvtest::HelperExe().c_str(), decoy.c_str(), FALSE);
    }
};
} // namespace

TEST(RunProcessAndWait, ReturnsTheExitCode) {
    kvtest::ScratchDir dir;
    const std::wstring helper = Quoted(kvtest::HelperExe());
    EXPECT_EQ(RunProcessAndWait(helper + L" exit 0", SW_SHOWNORMAL), 0);
    EXPECT_EQ(RunProcessAndWait(helper + L" exit 42 marker " + (dir / L"m.txt"), SW_SHOWNORMAL), 42);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"m.txt"), "ran");
    // Bare names are found where the system looks for programs (here: beside this program).
    EXPECT_EQ(RunProcessAndWait(L"kvhelper.exe exit 5", SW_SHOWNORMAL), 5);
    // Leading blanks and a name without ".exe" are accepted.
    EXPECT_EQ(RunProcessAndWait(L"  kvhelper exit 6", SW_SHOWNORMAL), 6);
}

// Each case must give -1 from RunProcessAndWait and false from CanStartProgram: an empty or blank
// line, a missing file, an unclosed quote, or a folder.
TEST(RunProcessAndWait, RefusesWhatCannotStart) {
    kvtest::ScratchDir dir;
    const std::wstring cases[] = {
        L"",
        L"   ",
        dir / L"missing.exe",
        Quoted(dir / L"missing.exe") + L" exit 3",
        L"\"" + kvtest::HelperExe() + L" exit 3",   // quote never closed
        Quoted(dir.path()) + L" exit 3",              // a folder
    };
    for (const auto& cmd : cases) {
        EXPECT_EQ(RunProcessAndWait(cmd, SW_SHOWNORMAL), -1) << testing::PrintToString(cmd);
        EXPECT_FALSE(CanStartProgram(cmd)) << testing::PrintToString(cmd);
    }
}

// CreateProcess takes at most 32767 characters counting the terminating null, so tooLong is one
// character over. It must be refused before anything starts, which the missing marker proves.
TEST(RunProcessAndWait, LongCommandLinesRunOrAreRefusedWhole) {
    kvtest::ScratchDir dir;
    const std::wstring base = Quoted(kvtest::HelperExe()) + L" marker " + (dir / L"m.txt") + L" exit 9 pad ";
    const std::wstring fits = base + std::wstring(5000 - base.size(), L'x');
    EXPECT_EQ(RunProcessAndWait(fits, SW_SHOWNORMAL), 9);
    // The marker from the run that fits is removed, so the check after tooLong sees only that run.
    EXPECT_TRUE(::DeleteFileW((dir / L"m.txt").c_str()));

    const std::wstring tooLong = base + std::wstring(32767 - base.size(), L'x');
    EXPECT_EQ(RunProcessAndWait(tooLong, SW_SHOWNORMAL), -1);
    EXPECT_FALSE(CanStartProgram(tooLong));
    EXPECT_FALSE(PathExists(dir / L"m.txt"));
}

TEST(RunProcessAndWait, UnquotedPathWithBlankNeverStartsTheShorterProgram) {
    ProgramFilesLayout layout;
    const std::wstring withExt = layout.real + L" exit 7 marker " + layout.marker;
    const std::wstring withoutExt = ChangeFileExt(layout.real, L"") + L" exit 8 marker " + layout.marker;
    EXPECT_TRUE(SameText(ResolveProgramFile(withExt), layout.real));
    EXPECT_TRUE(SameText(ResolveProgramFile(withoutExt), layout.real));
    EXPECT_TRUE(SameText(ResolveProgramFile(Quoted(layout.real) + L" x"), layout.real));
    EXPECT_TRUE(SameText(ResolveProgramFile(layout.dir / L"Program"), layout.decoy)) << "named on its own, it is found";
    // A missing program in an existing folder, or the folder itself, never falls back to the decoy.
    const std::wstring gone = layout.dir / L"Program Files\\gone.exe marker " + layout.marker;
    // An empty result means no program was found. A folder named on its own, or a folder followed
    // by a blank, resolves to nothing as well.
    EXPECT_EQ(ResolveProgramFile(gone), L"");
    EXPECT_EQ(ResolveProgramFile(layout.dir / L"Program Files"), L"");
    EXPECT_EQ(ResolveProgramFile(layout.dir / L"Program Files\\ exit 1"), L"");
    EXPECT_EQ(RunProcessAndWait(gone, SW_SHOWNORMAL), -1);
    EXPECT_FALSE(CanStartProgram(gone));

    // The decoy would see its arguments shifted by "Files\kvhelper.exe" and exit 0 without a marker.
    EXPECT_EQ(RunProcessAndWait(withExt, SW_SHOWNORMAL), 7);
    EXPECT_TRUE(PathExists(layout.marker));
    ::DeleteFileW(layout.marker.c_str());
    // The same holds when the program name has no ".exe".
    EXPECT_EQ(RunProcessAndWait(withoutExt, SW_SHOWNORMAL), 8);
    EXPECT_TRUE(PathExists(layout.marker));
}

namespace {
// Counts are kept only while waiting is true, so messages handled before or after the call are not
// counted.
struct WaitProbe {
    bool waiting = false;
    int sentDuringWait = 0;
    int postedOrTimerDuringWait = 0;
};
// The window procedure reaches the probe through this pointer, since the window carries no data of
// its own.
WaitProbe* g_probe = nullptr;

// WM_APP + 1 is counted as the message the helper sends. WM_APP + 2 and WM_TIMER are counted as
// queued messages.
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_probe && g_probe->waiting) {
        if (msg == WM_APP + 1) ++g_probe->sentDuringWait;
        if (msg == WM_APP + 2 || msg == WM_TIMER) ++g_probe->postedOrTimerDuringWait;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}
} // namespace

TEST(RunProcessAndWait, AnswersSentMessagesOnlyWhileWaiting) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvWaitProbe";
    ASSERT_TRUE(::RegisterClassW(&wc));
    // With HWND_MESSAGE as parent, the window is message-only: it is never shown, but it still
    // receives sent messages.
    HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    WaitProbe probe;
    g_probe = &probe;
    ::PostMessageW(hwnd, WM_APP + 2, 0, 0);
    ::SetTimer(hwnd, 1, 10, nullptr);

    // The helper sends to our window and waits for the answer before it exits;
    // unanswered, it gives up after 5 s with exit code 99.
    const std::wstring cmd = Quoted(kvtest::HelperExe()) + L" send " +
                             std::to_wstring(reinterpret_cast<UINT_PTR>(hwnd)) + L" sleep 100 exit 11";
    // The flag covers only the RunProcessAndWait call.
    probe.waiting = true;
    const int code = RunProcessAndWait(cmd, SW_SHOWNORMAL);
    probe.waiting = false;

    // Exit code 11 rather than the helper's 99 shows that its sent message was answered during the
    // wait.
    EXPECT_EQ(code, 11);
    EXPECT_EQ(probe.sentDuringWait, 1);
    // Zero shows that the posted message and the timer were not dispatched during the wait.
    EXPECT_EQ(probe.postedOrTimerDuringWait, 0);
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, hwnd, WM_APP + 2, WM_APP + 2, PM_REMOVE)) << "posted message stays queued";
    ::KillTimer(hwnd, 1);
    // The pointer is cleared before the window is destroyed, so the probe is no longer reached
    // once the test is done with it.
    g_probe = nullptr;
    ::DestroyWindow(hwnd);
    ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// CanStartProgram succeeds for a quoted path, an unquoted path with a blank, and a bare name.
// After 200 ms there is still no marker and no child named after the helper or the decoy, so none
// of them ran.
TEST(CanStartProgram, CreatesButNeverRunsTheProgram) {
    ProgramFilesLayout layout;
    EXPECT_TRUE(CanStartProgram(Quoted(layout.real) + L" marker " + layout.marker));
    EXPECT_TRUE(CanStartProgram(layout.real + L" marker " + layout.marker));
    EXPECT_TRUE(CanStartProgram(L"kvhelper marker " + layout.marker));
    ::Sleep(200);
    EXPECT_FALSE(PathExists(layout.marker));
    EXPECT_EQ(ChildrenNamed(L"kvhelper.exe"), 0);
    EXPECT_EQ(ChildrenNamed(L"Program.exe"), 0);

    // A missing file and a folder are refused.
    EXPECT_FALSE(CanStartProgram(layout.dir / L"missing.exe"));
    EXPECT_FALSE(CanStartProgram(layout.dir / L"Program Files"));
}
