#pragma once
// The shutdown work item of the Task Scheduler 1.0 and how the settings map
// onto it: the shutdown helper with its argument, the account, and the first
// trigger (once, daily, weekly or monthly). Every registration leaves the work
// item as the settings say; it is never deleted (a disabled trigger stops it).
#include <windows.h>
#include <mstask.h>

#include <optional>
#include <string>

#include "core/Handles.h"
#include "logic/Shutdown/ShutdownSettings.h"
#include "logic/WindowsVersion.h"

namespace kvn::shutdown {

inline constexpr wchar_t kWorkItemName[] = L"System Keelhaven 2 Shutdown Task";
inline constexpr wchar_t kHelperFile[] = L"vexa.exe";

// What a registration sets on the work item besides its trigger.
struct TWorkItemPlan {
    std::wstring application;        // program folder + the helper
    std::wstring parameters;         // "ask" or empty
    std::wstring workingDirectory;   // the program folder, with its backslash
    DWORD priority = NORMAL_PRIORITY_CLASS;
    std::wstring account;            // empty: an empty account name and no password
    std::optional<std::wstring> password;
    bool operator==(const TWorkItemPlan&) const = default;
};
TWorkItemPlan PlanWorkItem(const TShutdownSettings& settings, const std::wstring& programFolder);

// Sets the fields the settings decide on a trigger read from the work item;
// the others keep their values. A kind outside 0..3 keeps the trigger type.
void FillTrigger(TASK_TRIGGER& trigger, const TShutdownSettings& settings);
// The Task Scheduler's day bit of a weekday index (0 Monday .. 6 Sunday);
// TASK_MONDAY for any other index.
WORD WeekDayBit(int weekDay);

// Makes sure the Task Scheduler runs: on Windows 9x its agent window or
// "mstask.exe" started from the search path, on the NT family the service
// "Schedule". 0, or the system's error code; nothing waits for it to be ready.
DWORD StartTaskScheduler(const TWindowsVersion& version);

struct TRegistration {
    bool saved = false;             // the work item is stored as the settings say
    HRESULT error = S_OK;           // the call that stopped it, when not saved
    const wchar_t* failedCall = L"";
    bool noScheduler = false;       // the Task Scheduler object could not be made
    std::optional<SYSTEMTIME> nextRun;   // local time, when the scheduler named one
    HRESULT priorityResult = S_OK;  // the priority is not needed for the save
};

// The work item of one name, registered again and again. COM must be
// initialised on the calling thread.
class TShutdownTask {
public:
    explicit TShutdownTask(TWindowsVersion version, std::wstring name = kWorkItemName);
    // Opens the work item (made with a first trigger when there is none),
    // sets it as the settings say and saves it.
    TRegistration Register(const TShutdownSettings& settings, const std::wstring& programFolder);

private:
    HRESULT CreateScheduler();

    TWindowsVersion version_;
    std::wstring name_;
    kv::ComPtr<ITaskScheduler> scheduler_;   // made at the first registration, kept
};

// A result code as eight upper-case hex digits.
std::wstring ErrorCodeText(HRESULT error);
// The text of the failed scheduler creation, as the page shows it.
std::wstring SchedulerCreateErrorText(HRESULT error);

} // namespace kvn::shutdown
