#pragma once
// The main program's side of the exchange with the scheduler: wake the
// running scheduler (message 3524 to the window it noted in kvsched.ini),
// or start it with "/show".
#include <windows.h>

#include <string>
#include <vector>

#include "logic/Processes.h"

namespace kvn {

inline constexpr wchar_t kSchedulerExe[] = L"kvnsched.exe";
inline constexpr wchar_t kSchedulerSettingsFile[] = L"kvsched.ini";
inline constexpr UINT WM_REVIVE = 3524;
// A hung scheduler must not freeze the main window for long.
inline constexpr UINT kReviveTimeoutMs = 2000;

// [General] Handle of the scheduler settings file; nullptr when missing, 0
// or not a number.
HWND ReadSchedulerHandle(const std::wstring& schedulerSettingsPath);
// True when window exists and belongs to process pid.
bool IsWindowOfProcess(HWND window, DWORD pid);

enum class TSchedulerCall {
    Revived,          // message 3524 delivered
    ReviveTimedOut,   // the scheduler's window did not answer in time; nothing started
    Started,          // "Close" = 0 written, kvnsched.exe started with "/show"
    StartFailed,
};
struct TSchedulerResult {
    TSchedulerCall call;
    DWORD pid = 0;    // the process messaged or started
};

// The scheduler button. programFolder (ending with a backslash) holds
// kvnsched.exe and kvsched.ini; processes is the system's process list.
// An entry named exactly "kvnsched.exe" is messaged only when the noted
// handle is a window of that very process.
TSchedulerResult WakeOrStartScheduler(const std::wstring& programFolder,
                                      const std::vector<TProcessEntry>& processes);

} // namespace kvn
