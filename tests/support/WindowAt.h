#pragma once
// The window under a screen point, for the window tests and the start-up
// benchmark, which click the real programs where a user would.
#include <windows.h>

namespace kvtest {

// The deepest visible child window of `window` under a screen point.
inline HWND DeepestChildAt(HWND window, POINT screen) {
    HWND target = window;
    for (;;) {
        POINT p = screen;
        ::ScreenToClient(target, &p);
        HWND child = ::ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target) return target;
        target = child;
    }
}

} // namespace kvtest
