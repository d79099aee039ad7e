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

namespace {
// A window the owner's dialog can be: owned by it (or by one of its
// dialogs), and shown (a minimized owner hides its dialogs until restored).
bool ShownDialogOf(HWND owner, HWND h) {
    if (!h || h == owner || !(::IsWindowVisible(h) || ::IsIconic(owner))) return false;
    for (HWND o = ::GetWindow(h, GW_OWNER); o; o = ::GetWindow(o, GW_OWNER))
        if (o == owner) return true;
    return false;
}

// An enabled dialog of the disabled window: the one that holds it.
HWND EnabledOwnedWindow(HWND owner) {
    struct Ctx {
        HWND owner, found = nullptr;
    } ctx{owner};
    ::EnumThreadWindows(::GetWindowThreadProcessId(owner, nullptr), [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        if (!ShownDialogOf(c->owner, h) || !::IsWindowEnabled(h)) return TRUE;
        c->found = h;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}
} // namespace

HWND WindowToActivate(HWND window) {
    HWND target = ::GetLastActivePopup(window);
    if (!ShownDialogOf(window, target)) target = ::IsWindowEnabled(window) ? window : EnabledOwnedWindow(window);
    return target ? target : window;
}

bool ActivateInstanceWindow(HWND window) {
    if (!window || !::IsWindow(window)) return false;
    // Asked before the restore, which makes the window itself the last
    // active one.
    HWND target = WindowToActivate(window);
    if (::IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
        // The restore of another program's window is handled by its thread;
        // once it answers, the restore (and the activation it brings) is done.
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 2000, &ignored);
    }
    ::SetForegroundWindow(target);
    // Raised too: a restored owner may have come up over its own dialog, and
    // a dialog that already was the foreground window is not raised again.
    ::BringWindowToTop(target);
    return true;
}

} // namespace kvn
