/*
 * Starts test programs and drives their top-level windows. StartProgram returns an owned process
 * handle and the process id, and TopLevelWindows and FindVisibleWindow use that id to pick the
 * program's windows. WaitProcessExit and EndSessionOf end a run. Problems are either reported to
 * the running test or returned as the values STILL_ACTIVE, -1 or nullptr; nothing is thrown.
 */
#include "ProgramWindows.h"

#include <gtest/gtest.h>

namespace kvtest {

StartedProgram StartProgram(const std::wstring& folder, const std::wstring& exe, const std::wstring& arguments) {
    StartedProgram started;
    const std::wstring path = folder + exe;
    // The path is quoted so a folder with spaces stays one argument. cmd stays a mutable string
    // because CreateProcessW may write into the command-line buffer.
    std::wstring cmd = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(path.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        ADD_FAILURE() << "cannot start " << std::string(exe.begin(), exe.end()) << ", error " << ::GetLastError();
        return started;
    }
    ::CloseHandle(pi.hThread);
    // Only the process handle is kept, since the thread handle was closed above. A failed start
    // leaves process empty and pid 0.
    started.process.reset(pi.hProcess);
    started.pid = pi.dwProcessId;
    return started;
}

DWORD WaitProcessExit(HANDLE process, DWORD timeoutMs) {
    // Returns STILL_ACTIVE for a null handle, a timeout or a failed wait.
    if (!process || ::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process, &code);
    return code;
}

LRESULT EndSessionOf(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    // The process is opened before any message is sent, so it can still be ended after its window
    // is gone. If the open fails, the process is left running.
    kv::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &answer)) return -1;
    if (answer) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 20000, &ignored);
        if (process) {
            ::TerminateProcess(process.get(), 0xEE);
            ::WaitForSingleObject(process.get(), 10000);
        }
    }
    return static_cast<LRESULT>(answer);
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
        // A pid of 0 matches every window. The context travels through LPARAM because EnumWindows
        // takes a plain function pointer, which a lambda without captures converts to.
        if (c->pid == 0 || owner == c->pid) c->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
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
            // Windows one pixel or less wide or high are passed over. The outer loop polls every
            // 20 ms and runs at least once, even with a zero timeout; the unsigned tick difference
            // stays correct when the tick count wraps.
            if (r.right - r.left > 1 && r.bottom - r.top > 1) return h;
        }
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

} // namespace kvtest
