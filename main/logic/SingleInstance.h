#pragma once
// One running copy per program: a named mutex claims the program; a second
// start finds the first one's main window, restores it when minimized,
// brings it (or its open dialog) to the front and ends.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/Handles.h"

namespace kvn {

// "Local\SystemKeelhaven2.<program>" with the program name in lower case,
// e.g. "kvn" or "kvnsched".
std::wstring InstanceMutexName(std::wstring_view programName);

class TInstanceClaim {
public:
    // Creates or opens the named mutex. IsFirst() is false when another
    // process (or an earlier claim) already holds the name.
    explicit TInstanceClaim(const std::wstring& mutexName);
    bool IsFirst() const { return first_; }

private:
    kv::UniqueHandle mutex_;
    bool first_ = false;
};

// First top-level window the predicate accepts, or nullptr.
HWND FindTopLevelWindow(const std::function<bool(HWND)>& accept);
// A window of the given class that belongs to another process: how a second
// start recognises the first one's main window.
std::function<bool(HWND)> OtherProcessWindowOfClass(std::wstring className);
// The window of the running copy the user can act on: its last active
// popup (an open dialog; a modal one leaves the window disabled), else an
// enabled window it owns while it is disabled, else the window itself.
HWND WindowToActivate(HWND window);
// Restores the window when minimized and brings WindowToActivate forward.
// False when there is no such window.
bool ActivateInstanceWindow(HWND window);

} // namespace kvn
