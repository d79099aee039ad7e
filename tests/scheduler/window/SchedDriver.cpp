#include "SchedDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace schedtest {

namespace {
UINT QueryMessage() {
    static const UINT msg = ::RegisterWindowMessageW(kvsched::kSchedulerQueryMessage);
    return msg;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
    struct Ctx {
        DWORD pid;
        std::vector<HWND> found;
    } ctx{pid, {}};
    ::EnumWindows([](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (c->pid == 0 || owner == c->pid) c->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}
} // namespace

SchedProcess::SchedProcess(const std::wstring& programFolder, const std::wstring& arguments) {
    std::wstring exe = programFolder + L"kvnsched.exe";
    std::wstring cmd = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, programFolder.c_str(), &si,
                          &pi)) {
        ADD_FAILURE() << "cannot start kvnsched.exe, error " << ::GetLastError();
        return;
    }
    ::CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    pid_ = pi.dwProcessId;
}

SchedProcess::~SchedProcess() {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    if (window_ && ::IsWindow(window_)) {
        Send(WM_QUERYENDSESSION, 0, 0);
        ::PostMessageW(window_, WM_ENDSESSION, TRUE, 0);
    }
    if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

HWND SchedProcess::WaitWindow(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    while (!window_ && ::GetTickCount() - start < timeoutMs) {
        for (HWND h : TopLevelWindows(pid_))
            if (::GetPropW(h, kvsched::kSchedulerWindowMark)) window_ = h;
        if (!window_ && (!process_ || ::WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0)) break;
    }
    // The window is made early in the start: wait until the start is done
    // and the loop answers.
    if (window_) {
        WaitFor([&] { return Query(kvsched::TSchedQuery::Started) == 1; }, timeoutMs);
    }
    return window_;
}

DWORD SchedProcess::WaitExit(DWORD timeoutMs) {
    if (!process_ || ::WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

LRESULT SchedProcess::Send(UINT msg, WPARAM wp, LPARAM lp) const {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!window_ || !::SendMessageTimeoutW(window_, msg, wp, lp, SMTO_NORMAL, 10000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

LRESULT SchedProcess::Query(kvsched::TSchedQuery what) const {
    return Send(QueryMessage(), static_cast<WPARAM>(what), 0);
}

void SchedProcess::ClickAt(int x, int y, bool wait) const {
    POINT screen{x, y};
    ::ClientToScreen(window_, &screen);
    HWND target = window_;
    for (;;) {
        POINT p = screen;
        ::ScreenToClient(target, &p);
        HWND child = ::ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target) break;
        target = child;
    }
    POINT p = screen;
    ::ScreenToClient(target, &p);
    LPARAM at = MAKELPARAM(p.x, p.y);
    const std::pair<UINT, WPARAM> steps[] = {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
    for (auto [msg, keys] : steps) {
        if (wait) {
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(target, msg, keys, at, SMTO_NORMAL, 10000, &result);
        } else {
            ::PostMessageW(target, msg, keys, at);
        }
    }
}

HWND SchedProcess::FindOtherWindow(DWORD timeoutMs, const wchar_t* className) const {
    DWORD start = ::GetTickCount();
    do {
        for (HWND h : TopLevelWindows(pid_)) {
            if (h == window_ || !::IsWindowVisible(h)) continue;
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            if (className && std::wstring_view(cls) != className) continue;
            RECT r;
            ::GetWindowRect(h, &r);
            if (r.right - r.left > 1 && r.bottom - r.top > 1) return h;
        }
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
}

int CountSchedulerWindows() {
    int n = 0;
    for (HWND h : TopLevelWindows(0))
        if (::GetPropW(h, kvsched::kSchedulerWindowMark)) ++n;
    return n;
}

int CountLines(const std::wstring& path) {
    if (!kvtest::PathExists(path)) return 0;
    std::string text = kvtest::ReadFileBytes(path);
    int n = 0;
    for (char c : text)
        if (c == '\n') ++n;
    return n;
}

} // namespace schedtest
