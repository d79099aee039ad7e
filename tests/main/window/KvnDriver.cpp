#include "KvnDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvntest {

namespace {
UINT QueryMessage() {
    static const UINT msg = ::RegisterWindowMessageW(kvn::kStateQueryMessage);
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

// Waits until the program's thread has handled everything posted before.
void Sync(HWND window) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}
} // namespace

ProgramFolder::ProgramFolder() : path_(scratch_ / L"Program\\") {
    kvtest::CopyTree(kvtest::BuiltProgramFolder(), path_);
}

KvnProcess::KvnProcess(const std::wstring& programFolder) {
    std::wstring exe = programFolder + L"kvn.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, programFolder.c_str(), &si,
                          &pi)) {
        ADD_FAILURE() << "cannot start kvn.exe, error " << ::GetLastError();
        return;
    }
    ::CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    pid_ = pi.dwProcessId;
}

KvnProcess::~KvnProcess() {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    for (HWND h : TopLevelWindows(pid_))
        if (h != main_ && ::IsWindowVisible(h)) ::PostMessageW(h, WM_CLOSE, 0, 0);
    if (main_) ::PostMessageW(main_, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

HWND KvnProcess::WaitMainWindow(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    while (!main_ && ::GetTickCount() - start < timeoutMs) {
        for (HWND h : TopLevelWindows(pid_))
            if (::GetPropW(h, kvn::kMainWindowMark) && ::IsWindowVisible(h)) main_ = h;
        if (!main_) {
            if (!process_ || ::WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0) break;
        }
    }
    if (main_) Sync(main_);
    return main_;
}

DWORD KvnProcess::WaitExit(DWORD timeoutMs) {
    if (!process_ || ::WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

LRESULT KvnProcess::Query(kvn::TStateQuery what, LPARAM arg) const {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!main_ || !::SendMessageTimeoutW(main_, QueryMessage(), static_cast<WPARAM>(what), arg, SMTO_NORMAL, 10000,
                                         &result))
        return -1;
    return static_cast<LRESULT>(result);
}

std::wstring KvnProcess::Title() const {
    auto atom = static_cast<ATOM>(Query(kvn::TStateQuery::Title));
    if (!atom) return L"";
    wchar_t buf[256] = {};
    UINT n = ::GlobalGetAtomNameW(atom, buf, 256);
    ::GlobalDeleteAtom(atom);
    return std::wstring(buf, n);
}

void KvnProcess::ClickAt(int x, int y, bool wait) const {
    POINT screen{x, y};
    ::ClientToScreen(main_, &screen);
    // The deepest visible child window under the point.
    HWND target = main_;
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

HWND KvnProcess::FindOtherWindow(DWORD timeoutMs, const wchar_t* className) const {
    DWORD start = ::GetTickCount();
    do {
        for (HWND h : TopLevelWindows(pid_)) {
            if (h == main_ || !::IsWindowVisible(h) || ::GetPropW(h, kvn::kMainWindowMark)) continue;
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

int CountMainWindows() {
    int n = 0;
    for (HWND h : TopLevelWindows(0))
        if (::GetPropW(h, kvn::kMainWindowMark)) ++n;
    return n;
}

std::wstring WindowText(HWND window) {
    wchar_t buf[512] = {};
    int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::wstring ChildTexts(HWND box) {
    std::wstring text;
    ::EnumChildWindows(box, [](HWND child, LPARAM lp) -> BOOL {
        *reinterpret_cast<std::wstring*>(lp) += WindowText(child) + L"\n";
        return TRUE;
    }, reinterpret_cast<LPARAM>(&text));
    return text;
}

} // namespace kvntest
