/*
 * Starts kvnsched.exe through kvtest::StartProgram and keeps its process handle and id. WaitWindow
 * finds the window by its mark among the process's top-level windows, then polls the query message
 * until the start is done; Send, Query and the clicks go to that stored window, so WaitWindow must
 * come first. The destructor ends a program that still runs by the session-end messages, then by
 * force. WaitFor, CountSchedulerWindows and CountLines are free helpers for the tests' polling and
 * counting.
 */
#include "SchedDriver.h"

#include <gtest/gtest.h>

#include "KvnDriver.h"
#include "support/ProgramWindows.h"

namespace schedtest {

namespace {
// The static registers the name once per process, and the same name gives the same message id in
// every process, so the test and the scheduler agree on it.
UINT QueryMessage() {
    static const UINT msg = ::RegisterWindowMessageW(kvsched::kSchedulerQueryMessage);
    return msg;
}
} // namespace

SchedProcess::SchedProcess(const std::wstring& programFolder, const std::wstring& arguments) {
    kvtest::StartedProgram started = kvtest::StartProgram(programFolder, L"kvnsched.exe", arguments);
    process_ = std::move(started.process);
    pid_ = started.pid;
}

SchedProcess::~SchedProcess() {
    // Nothing to end when no process was started or it has already exited; the zero wait only
    // checks and does not block.
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    if (window_ && ::IsWindow(window_)) {
        // The query is sent and answered before WM_ENDSESSION is posted, in the order the system
        // uses; its answer is not looked at.
        Send(WM_QUERYENDSESSION, 0, 0);
        ::PostMessageW(window_, WM_ENDSESSION, TRUE, 0);
    }
    // Ten seconds to end by itself, then a forced end with exit code 99; the next wait lets that
    // end finish before the handle is closed.
    if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

HWND SchedProcess::WaitWindow(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    // The unsigned difference of tick counts stays right across the wrap of GetTickCount.
    while (!window_ && ::GetTickCount() - start < timeoutMs) {
        // With more than one marked window the last one found is kept.
        for (HWND h : kvtest::TopLevelWindows(pid_))
            if (::GetPropW(h, kvsched::kSchedulerWindowMark)) window_ = h;
        // Gives up at once when the process has exited or none was started; otherwise the 20 ms
        // wait paces the loop.
        if (!window_ && (!process_ || ::WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0)) break;
    }
    // The window is made early in the start: wait until the start is done.
    if (window_) WaitFor([&] { return Query(kvsched::TSchedQuery::Started) == 1; }, timeoutMs);
    return window_;
}

DWORD SchedProcess::WaitExit(DWORD timeoutMs) { return kvtest::WaitProcessExit(process_.get(), timeoutMs); }

LRESULT SchedProcess::Send(UINT msg, WPARAM wp, LPARAM lp) const {
    // -1 both when no window is known and when SendMessageTimeout fails or gets no answer within
    // 10 s, so a window answering -1 looks the same.
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!window_ || !::SendMessageTimeoutW(window_, msg, wp, lp, SMTO_NORMAL, 10000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

LRESULT SchedProcess::Query(kvsched::TSchedQuery what) const {
    return Send(QueryMessage(), static_cast<WPARAM>(what), 0);
}

void SchedProcess::ClickAt(int x, int y, bool wait) const { kvntest::ClickIn(window_, POINT{x, y}, wait); }

HWND SchedProcess::FindOtherWindow(DWORD timeoutMs, const wchar_t* className) const {
    // The predicate leaves out the scheduler's own window.
    return kvtest::FindVisibleWindow(pid_, timeoutMs, className, [this](HWND h) { return h == window_; });
}

bool SchedProcess::ChooseInFolderBrowser(const std::wstring& folder, DWORD timeoutMs) const {
    // "#32770" is the dialog window class, the class of the shell's folder browser.
    return kvntest::ChooseInFolderBrowserOf(process_.get(), FindOtherWindow(timeoutMs, L"#32770"), folder, timeoutMs);
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        if (condition()) return true;
        // The condition is checked at least once, even with a zero timeout.
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
}

int CountSchedulerWindows() {
    int n = 0;
    for (HWND h : kvtest::TopLevelWindows(0))
        if (::GetPropW(h, kvsched::kSchedulerWindowMark)) ++n;
    return n;
}

int CountLines(const std::wstring& path) {
    // The helper may be writing it: read beside it, and count what is there.
    kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened counts as 0 lines.
    if (!file) return 0;
    int n = 0;
    char buf[4096];
    DWORD got = 0;
    // Counts '\n' bytes, so a last line without one is not counted; the loop ends when ReadFile
    // fails or reads 0 bytes at the end of the file.
    while (::ReadFile(file.get(), buf, sizeof buf, &got, nullptr) && got > 0)
        for (DWORD i = 0; i < got; ++i)
            if (buf[i] == '\n') ++n;
    return n;
}

} // namespace schedtest
