/*
 * Registers the shutdown helper as a Task Scheduler 1.0 work item through its COM interfaces.
 * Register first tries to start the scheduler, then opens or creates the named work item and makes
 * sure it has a first trigger. It sets the application, parameters, directory, priority and
 * account from PlanWorkItem, rewrites the trigger with FillTrigger and saves the item through
 * IPersistFile. Each required call goes through TSteps, which records the first failing HRESULT
 * and call name in the returned TRegistration. The scheduler object is created once per
 * TShutdownTask and reused by later registrations.
 */
#include "logic/Shutdown/ShutdownTask.h"

#include <cstdio>

namespace kvn::shutdown {

namespace {

DWORD StartAgent() {
    // The agent's window shows it is already running, so nothing is started.
    if (::FindWindowW(L"SAGEWINDOWCLASS", L"SYSTEM AGENT COM WINDOW")) return 0;
    wchar_t exe[256];
    DWORD n = ::SearchPathW(nullptr, L"mstask.exe", nullptr, 256, exe, nullptr);
    // SearchPathW returns 0 when the file is not found and the needed size when the buffer is too
    // small, so 256 or more means the path did not fit.
    if (n == 0 || n >= 256) return n ? ERROR_INSUFFICIENT_BUFFER : ::GetLastError();
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // Nothing waits for the agent, so the process and thread handles are closed right after it
    // starts.
    if (!::CreateProcessW(exe, nullptr, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP,
                          nullptr, nullptr, &si, &pi))
        return ::GetLastError();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return 0;
}

DWORD StartScheduleService() {
    kv::ServiceHandle service;
    {
        // The manager handle lives only in this block; only the service handle is used after it.
        kv::ServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        if (!manager) return ::GetLastError();
        service.reset(::OpenServiceW(manager.get(), L"Schedule", SERVICE_START | SERVICE_QUERY_STATUS));
        if (!service) return ::GetLastError();
    }
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(service.get(), &status)) return ::GetLastError();
    // A running service gives 0 without a start request; any other state asks for a start.
    if (status.dwCurrentState == SERVICE_RUNNING) return 0;
    return ::StartServiceW(service.get(), 0, nullptr) ? 0 : ::GetLastError();
}

// The steps of a registration that must succeed, in order; the first that
// does not stops it.
struct TSteps {
    TRegistration& result;
    // Only S_OK counts as success: S_FALSE stops the steps too, recorded as error 00000001.
    bool Ok(HRESULT hr, const wchar_t* call) {
        if (hr == S_OK) return true;
        result.error = hr;
        result.failedCall = call;
        return false;
    }
};

} // namespace

TWorkItemPlan PlanWorkItem(const TShutdownSettings& s, const std::wstring& programFolder) {
    TWorkItemPlan plan;
    plan.application = programFolder + kHelperFile;
    plan.parameters = s.ask ? L"ask" : L"";
    plan.workingDirectory = programFolder;
    // With no user name the account stays empty and the password stays unset, so a null password
    // is passed.
    if (!s.userName.empty()) {
        plan.account = s.userName;
        // Copied even when empty, so an account with an empty password passes an empty text, not
        // null.
        plan.password = s.password;
    }
    return plan;
}

WORD WeekDayBit(int weekDay) {
    static constexpr WORD kBits[] = {TASK_MONDAY, TASK_TUESDAY, TASK_WEDNESDAY, TASK_THURSDAY,
                                     TASK_FRIDAY, TASK_SATURDAY, TASK_SUNDAY};
    // An index outside 0..6, such as 7, gives Monday.
    return weekDay >= 0 && weekDay < 7 ? kBits[weekDay] : TASK_MONDAY;
}

void FillTrigger(TASK_TRIGGER& t, const TShutdownSettings& s) {
    // Fields not set here, such as the end date, keep the values read from the work item.
    t.cbTriggerSize = sizeof(TASK_TRIGGER);
    t.wBeginYear = static_cast<WORD>(s.year);
    t.wBeginMonth = static_cast<WORD>(s.month);
    t.wBeginDay = static_cast<WORD>(s.day);
    t.wStartHour = static_cast<WORD>(s.hour);
    t.wStartMinute = static_cast<WORD>(s.minute);
    // All other trigger flags are cleared along with the disabled one.
    t.rgFlags = s.enabled ? 0 : TASK_TRIGGER_FLAG_DISABLED;
    switch (s.kind) {
    case skOnce:
        t.TriggerType = TASK_TIME_TRIGGER_ONCE;
        break;
    case skDaily:
        t.TriggerType = TASK_TIME_TRIGGER_DAILY;
        // every is cut to a WORD; 2 runs the trigger every other day.
        t.Type.Daily.DaysInterval = static_cast<WORD>(s.every);
        break;
    case skWeekly:
        t.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
        t.Type.Weekly.WeeksInterval = static_cast<WORD>(s.every);
        t.Type.Weekly.rgfDaysOfTheWeek = WeekDayBit(s.weekDay);
        break;
    case skMonthly:
        t.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
        // Day 15 sets bit 14 (0x4000); a day outside 1..31 sets no day at all.
        t.Type.MonthlyDate.rgfDays = s.monthDay >= 1 && s.monthDay <= 31 ? 1u << (s.monthDay - 1) : 0;
        // All twelve month bits, so the date repeats every month.
        t.Type.MonthlyDate.rgfMonths = 0xFFF;
        break;
    // Any other kind leaves the type and its Type fields as they were read.
    default:
        break;
    }
}

DWORD StartTaskScheduler(const TWindowsVersion& version) {
    if (IsWin9x(version)) return StartAgent();
    return StartScheduleService();
}

std::wstring ErrorCodeText(HRESULT error) {
    wchar_t code[16];
    // 0x80070005 gives "80070005"; the buffer holds eight digits and the terminator.
    std::swprintf(code, 16, L"%08lX", static_cast<unsigned long>(error));
    return code;
}

std::wstring SchedulerCreateErrorText(HRESULT error) {
    return L"Error in ActiveX.CoCreateInstance.Error Code :" + ErrorCodeText(error);
}

TShutdownTask::TShutdownTask(TWindowsVersion version, std::wstring name)
    : version_(version), name_(std::move(name)) {}

HRESULT TShutdownTask::CreateScheduler() {
    // A failed creation leaves scheduler_ empty, so the next registration tries again.
    if (scheduler_) return S_OK;
    return ::CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                              scheduler_.put_void());
}

TRegistration TShutdownTask::Register(const TShutdownSettings& settings, const std::wstring& programFolder) {
    TRegistration result;
    TSteps step{result};
    // Its result is ignored: a scheduler that did not start makes a later step fail.
    StartTaskScheduler(version_);   // a scheduler that does not start shows in the calls below
    // noScheduler is set besides error and failedCall, so the caller can show
    // SchedulerCreateErrorText.
    if (HRESULT hr = CreateScheduler(); !step.Ok(hr, L"CoCreateInstance")) {
        result.noScheduler = true;
        return result;
    }

    kv::ComPtr<ITask> task;
    kv::ComPtr<ITaskTrigger> trigger;
    if (scheduler_->Activate(name_.c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task.put())) != S_OK) {
        // First use: a new work item. Another failure to open it ends here too.
        if (!step.Ok(scheduler_->NewWorkItem(name_.c_str(), CLSID_CTask, IID_ITask,
                                             reinterpret_cast<IUnknown**>(task.put())),
                     L"NewWorkItem"))
            return result;
    }
    // A work item without a trigger (one made by hand, or the new one) gets
    // its first one; otherwise it could never be set again.
    WORD triggers = 0;
    // A new work item has no triggers, so it takes the first branch and gets trigger 0.
    if (!step.Ok(task->GetTriggerCount(&triggers), L"GetTriggerCount")) return result;
    if (triggers == 0) {
        WORD index = 0;
        if (!step.Ok(task->CreateTrigger(&index, trigger.put()), L"CreateTrigger")) return result;
    } else if (!step.Ok(task->GetTrigger(0, trigger.put()), L"GetTrigger")) {
        return result;
    }

    const TWorkItemPlan plan = PlanWorkItem(settings, programFolder);
    if (!step.Ok(task->SetApplicationName(plan.application.c_str()), L"SetApplicationName") ||
        !step.Ok(task->SetParameters(plan.parameters.c_str()), L"SetParameters") ||
        !step.Ok(task->SetWorkingDirectory(plan.workingDirectory.c_str()), L"SetWorkingDirectory"))
        return result;
    // Not every platform can set it (Wine answers E_NOTIMPL); the shutdown
    // runs without it.
    result.priorityResult = task->SetPriority(plan.priority);
    // An empty account name goes with a null password when no user is set.
    if (!step.Ok(task->SetAccountInformation(plan.account.c_str(), plan.password ? plan.password->c_str() : nullptr),
                 L"SetAccountInformation"))
        return result;

    TASK_TRIGGER fields{};
    // GetTrigger expects the caller to set the structure size first.
    fields.cbTriggerSize = sizeof fields;
    if (!step.Ok(trigger->GetTrigger(&fields), L"GetTrigger")) return result;
    // The settings are written over the fields just read, so the rest of the trigger is kept.
    FillTrigger(fields, settings);
    if (!step.Ok(trigger->SetTrigger(&fields), L"SetTrigger")) return result;

    // Only S_OK names a time: the other success codes (no valid trigger,
    // disabled) leave it empty.
    SYSTEMTIME next{};
    // Asked before the save, from the work item as set in memory.
    const bool hasNext = task->GetNextRunTime(&next) == S_OK;

    kv::ComPtr<IPersistFile> file;
    // A null name with TRUE saves the work item to its own file.
    if (!step.Ok(task->QueryInterface(IID_IPersistFile, file.put_void()), L"QueryInterface") ||
        !step.Ok(file->Save(nullptr, TRUE), L"Save"))
        return result;
    // saved and nextRun are set only once Save has succeeded.
    result.saved = true;
    if (hasNext) result.nextRun = next;
    return result;
}

} // namespace kvn::shutdown
