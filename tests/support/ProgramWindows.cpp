#include "ProgramWindows.h"

#include <gtest/gtest.h>

namespace kvtest {

StartedProgram StartProgram(const std::wstring& folder, const std::wstring& exe, const std::wstring& arguments) {
    StartedProgram started;
    const std::wstring path = folder + exe;
    std::wstring cmd = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(path.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        ADD_FAILURE() << "cannot start " << std::string(exe.begin(), exe.end()) << ", error " << ::GetLastError();
        return started;
    }
    ::CloseHandle(pi.hThread);
    started.process.reset(pi.hProcess);
    started.pid = pi.dwProcessId;
    return started;
}

DWORD WaitProcessExit(HANDLE process, DWORD timeoutMs) {
    if (!process || ::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process, &code);
    return code;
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

void ClickInWindow(HWND window, int x, int y, bool wait) {
    POINT screen{x, y};
    ::ClientToScreen(window, &screen);
    // The deepest visible child window under the point.
    HWND target = window;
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
        // Sent, not posted: a sent message is handled before anything posted,
        // so the state read next is the one after the click.
        if (wait) {
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(target, msg, keys, at, SMTO_NORMAL, 10000, &result);
        } else {
            ::PostMessageW(target, msg, keys, at);
        }
    }
}

HWND FindVisibleWindow(DWORD pid, DWORD timeoutMs, const wchar_t* className, const std::function<bool(HWND)>& skip) {
    DWORD start = ::GetTickCount();
    do {
        for (HWND h : TopLevelWindows(pid)) {
            if (!::IsWindowVisible(h) || (skip && skip(h))) continue;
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

} // namespace kvtest
