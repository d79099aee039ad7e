#include "logic/SingleInstance.h"

#include "core/Strings.h"

namespace kvn {

std::wstring InstanceMutexName(std::wstring_view programName) {
    return L"Local\\SystemKeelhaven2." + kv::LowerCase(programName);
}

TInstanceClaim::TInstanceClaim(const std::wstring& mutexName) {
    HANDLE h = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
    DWORD error = ::GetLastError();
    mutex_.reset(h);
    // Without a mutex the check cannot tell; running is better than refusing.
    first_ = !h || error != ERROR_ALREADY_EXISTS;
}

namespace {
struct FindContext {
    const std::function<bool(HWND)>* accept;
    HWND found = nullptr;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
    auto* ctx = reinterpret_cast<FindContext*>(param);
    try {
        if ((*ctx->accept)(window)) {
            ctx->found = window;
            return FALSE;
        }
    } catch (...) {
    }
    return TRUE;
}
} // namespace

HWND FindTopLevelWindow(const std::function<bool(HWND)>& accept) {
    FindContext ctx{&accept};
    ::EnumWindows(FindProc, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::function<bool(HWND)> OtherProcessWindowOfClass(std::wstring className) {
    return [className = std::move(className)](HWND window) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        if (pid == ::GetCurrentProcessId()) return false;
        wchar_t name[256];
        int n = ::GetClassNameW(window, name, 256);
        return n > 0 && className == std::wstring_view(name, static_cast<size_t>(n));
    };
}

bool ActivateInstanceWindow(HWND window) {
    if (!window || !::IsWindow(window)) return false;
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    // An open dialog (a modal one leaves the main window disabled) is what
    // the user can act on: it comes forward, not the window below it.
    HWND popup = ::GetLastActivePopup(window);
    ::SetForegroundWindow(popup && ::IsWindowVisible(popup) ? popup : window);
    return true;
}

} // namespace kvn
