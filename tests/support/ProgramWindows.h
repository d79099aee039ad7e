#pragma once
// What the window tests of the real programs share: starting a program,
// its top-level windows, waiting for a window or the end of the process.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Handles.h"

namespace kvtest {

struct StartedProgram {
    kv::UniqueHandle process;
    DWORD pid = 0;
};
// Starts folder + exe with the arguments (none when empty), in that folder;
// reports a test failure and gives no process when it cannot.
StartedProgram StartProgram(const std::wstring& folder, const std::wstring& exe, const std::wstring& arguments = L"");
// Exit code, or STILL_ACTIVE when the process did not end in time.
DWORD WaitProcessExit(HANDLE process, DWORD timeoutMs);
// The end of the session as the system makes it: the window is asked
// (WM_QUERYENDSESSION) and its answer returned (-1 when none came); when it
// allowed the end, it is told (WM_ENDSESSION with TRUE) and its process is
// ended the moment it has answered.
LRESULT EndSessionOf(HWND window);

// Top-level windows of the process, or of every process for 0.
std::vector<HWND> TopLevelWindows(DWORD pid);
// A visible top-level window of the process that `skip` does not refuse, of
// the class when one is given; nullptr when none came in time.
HWND FindVisibleWindow(DWORD pid, DWORD timeoutMs, const wchar_t* className,
                       const std::function<bool(HWND)>& skip);

} // namespace kvtest
