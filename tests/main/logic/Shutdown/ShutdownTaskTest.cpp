// The shutdown work item through the Task Scheduler's own interfaces: the
// settings mapped onto the trigger, and the work item made, updated and made
// again in step with them, read back through a second opening. Each test
// uses a work item of its own name and deletes it afterwards.
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "logic/Shutdown/ShutdownTask.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::shutdown;

namespace {

// kXP takes the NT-family branch of StartTaskScheduler and TShutdownTask, and k98 takes the
// Windows 9x branch that looks for the agent's window.
constexpr TWindowsVersion kXP{VER_PLATFORM_WIN32_NT, 5, 1, 2600};
constexpr TWindowsVersion k98{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998};

// All kinds share the set time 21:30 and the begin date 2037-06-15.
TShutdownSettings Enabled(int kind) {
    TShutdownSettings s;
    s.enabled = true;
    s.kind = kind;
    s.hour = 21;
    s.minute = 30;
    s.year = 2037;   // in the future, so a next run exists
    s.month = 6;
    s.day = 15;
    return s;
}

class ShutdownTask : public ::testing::Test {
protected:
    void SetUp() override {
        // The Task Scheduler 1.0 interfaces are created on an apartment-threaded COM thread. A
        // failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_EQ(::CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                     scheduler_.put_void()),
                  S_OK);
        // This removes an item left over from an earlier run under the same name. The result is
        // ignored because usually nothing is there.
        DeleteItem();
    }
    void TearDown() override {
        // scheduler_ stays null when CoCreateInstance failed in SetUp.
        if (scheduler_) DeleteItem();
        scheduler_.reset();
        ::CoUninitialize();
    }

    // The scheduler service reads a work item just saved, and for that
    // moment the file cannot be deleted: the deletion is tried again then.
    HRESULT DeleteItem() {
        HRESULT hr = scheduler_->Delete(name_.c_str());
        // Retries for up to 50 × 50 ms = 2.5 s for as long as the file is still being read.
        for (int i = 0; i < 50 && hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION); ++i) {
            ::Sleep(50);
            hr = scheduler_->Delete(name_.c_str());
        }
        return hr;
    }

    // A fresh opening of the stored work item.
    kv::ComPtr<ITask> Stored() {
        kv::ComPtr<ITask> task;
        // The result is ignored. A failed activation leaves the pointer null, which the tests
        // check as "not stored".
        scheduler_->Activate(name_.c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task.put()));
        return task;
    }
    WORD TriggerCount(ITask* task) {
        WORD n = 0;
        task->GetTriggerCount(&n);
        return n;
    }
    TASK_TRIGGER FirstTrigger(ITask* task) {
        TASK_TRIGGER t{};
        // GetTrigger needs the size field filled in before the call.
        t.cbTriggerSize = sizeof t;
        kv::ComPtr<ITaskTrigger> trigger;
        EXPECT_EQ(task->GetTrigger(0, trigger.put()), S_OK);
        // If GetTrigger fails, the trigger comes back zeroed apart from its size, so the field
        // checks that follow fail too.
        if (trigger) {
            EXPECT_EQ(trigger->GetTrigger(&t), S_OK);
        }
        return t;
    }
    // Calls any of ITask's string getters through a member pointer and frees the returned
    // CoTaskMem string. "<failed>" makes a failed call show up in the comparison.
    static std::wstring Text(HRESULT (ITask::*get)(LPWSTR*), ITask* task) {
        LPWSTR text = nullptr;
        if ((task->*get)(&text) != S_OK) return L"<failed>";
        std::wstring out = text ? text : L"";
        ::CoTaskMemFree(text);
        return out;
    }

    // Work-item names hold no dot.
    std::wstring name_ = L"KeelhavenTest " + std::to_wstring(::GetCurrentProcessId()) + L" " +
                         kv::Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name());
    kv::ComPtr<ITaskScheduler> scheduler_;
    const std::wstring folder_ = L"C:\\kvtest\\Program\\";
};

} // namespace

TEST(ShutdownTrigger, SettingsMapOntoTheTriggerFields) {
    struct Case {
        const char* what;
        int kind, every, weekDay, monthDay;
        bool enabled;
        TASK_TRIGGER_TYPE type;
        WORD daysInterval, weeksInterval, weekBits;
        DWORD monthDays;
        WORD months;
    };
    // weekDay 0 is Monday and 6 is Sunday, and 9 falls back to Monday. Month day n sets bit n-1,
    // so the 31st gives 1 << 30. 0xFFF selects all twelve months. "every" only reaches the daily
    // and weekly intervals.
    const Case cases[] = {
        {"once", skOnce, 5, 1, 1, true, TASK_TIME_TRIGGER_ONCE, 0, 0, 0, 0, 0},
        {"daily every 3", skDaily, 3, 1, 1, true, TASK_TIME_TRIGGER_DAILY, 3, 0, 0, 0, 0},
        {"weekly on Sunday", skWeekly, 2, 6, 1, true, TASK_TIME_TRIGGER_WEEKLY, 0, 2, TASK_SUNDAY, 0, 0},
        {"weekly on Monday", skWeekly, 1, 0, 1, true, TASK_TIME_TRIGGER_WEEKLY, 0, 1, TASK_MONDAY, 0, 0},
        {"weekly on a day out of range", skWeekly, 1, 9, 1, true, TASK_TIME_TRIGGER_WEEKLY, 0, 1, TASK_MONDAY, 0, 0},
        {"monthly on the 31st", skMonthly, 4, 1, 31, true, TASK_TIME_TRIGGER_MONTHLYDATE, 0, 0, 0, 1u << 30, 0xFFF},
        {"monthly on the 1st, disabled", skMonthly, 1, 1, 1, false, TASK_TIME_TRIGGER_MONTHLYDATE, 0, 0, 0, 1, 0xFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TShutdownSettings s;
        s.enabled = c.enabled;
        s.kind = c.kind;
        s.every = c.every;
        s.weekDay = c.weekDay;
        s.monthDay = c.monthDay;
        s.hour = 6;
        s.minute = 45;
        s.day = 3;
        s.month = 4;
        s.year = 2010;
        TASK_TRIGGER t{};
        // These flags are set beforehand to show that FillTrigger replaces rgFlags as a whole,
        // with either 0 or the disabled flag.
        t.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE | TASK_TRIGGER_FLAG_KILL_AT_DURATION_END;
        t.MinutesDuration = 77;   // a field the settings do not decide keeps its value
        FillTrigger(t, s);
        EXPECT_EQ(t.cbTriggerSize, sizeof(TASK_TRIGGER));
        EXPECT_EQ(t.rgFlags, c.enabled ? 0u : DWORD(TASK_TRIGGER_FLAG_DISABLED)) << "other flags cleared";
        EXPECT_EQ(t.MinutesDuration, 77u);
        EXPECT_EQ(t.wBeginYear, 2010);
        EXPECT_EQ(t.wBeginMonth, 4);
        EXPECT_EQ(t.wBeginDay, 3) << "the begin date is the Once date for every kind";
        EXPECT_EQ(t.wStartHour, 6);
        EXPECT_EQ(t.wStartMinute, 45);
        EXPECT_EQ(t.TriggerType, c.type);
        if (c.type == TASK_TIME_TRIGGER_DAILY) {
            EXPECT_EQ(t.Type.Daily.DaysInterval, c.daysInterval);
        }
        if (c.type == TASK_TIME_TRIGGER_WEEKLY) {
            EXPECT_EQ(t.Type.Weekly.WeeksInterval, c.weeksInterval);
            EXPECT_EQ(t.Type.Weekly.rgfDaysOfTheWeek, c.weekBits);
        }
        if (c.type == TASK_TIME_TRIGGER_MONTHLYDATE) {
            EXPECT_EQ(t.Type.MonthlyDate.rgfDays, c.monthDays);
            EXPECT_EQ(t.Type.MonthlyDate.rgfMonths, c.months);
        }
    }
    // 7 is not one of the kinds, so FillTrigger must leave TriggerType as it was.
    TShutdownSettings unknown;
    unknown.kind = 7;
    TASK_TRIGGER t{};
    t.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
    FillTrigger(t, unknown);
    EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_WEEKLY) << "a kind the box does not list keeps the type";
}

TEST(ShutdownTrigger, WorkItemPlanFollowsAskAndAccount) {
    TShutdownSettings s;
    // The plan runs vexa.exe from the given folder, with that folder as the working directory. The
    // parameter is "ask" because ask is on by default. Priority is normal and there is no account.
    TWorkItemPlan plan = PlanWorkItem(s, L"C:\\Keel\\");
    EXPECT_EQ(plan.application, L"C:\\Keel\\vexa.exe");
    EXPECT_EQ(plan.workingDirectory, L"C:\\Keel\\");
    EXPECT_EQ(plan.parameters, L"ask");
    EXPECT_EQ(plan.priority, DWORD(NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(plan.account, L"");
    EXPECT_EQ(plan.password, std::nullopt) << "no account, no password";
    s.ask = false;
    // There is no user name, so the password is dropped, even though one is set.
    s.password = L"unused";
    EXPECT_EQ(PlanWorkItem(s, L"C:\\Keel\\").parameters, L"");
    EXPECT_EQ(PlanWorkItem(s, L"C:\\Keel\\").password, std::nullopt);
    s.userName = L"Anna";
    EXPECT_EQ(PlanWorkItem(s, L"C:\\Keel\\").account, L"Anna");
    // Once a user name is given, the password is passed on unchanged.
    EXPECT_EQ(PlanWorkItem(s, L"C:\\Keel\\").password, L"unused");
}

TEST_F(ShutdownTask, FirstOpeningMakesADisabledOnceItem) {
    TShutdownTask task(kXP, name_);
    // The default settings give a disabled one-time trigger at 12:00 on 2004-01-01.
    TRegistration r = task.Register(TShutdownSettings{}, folder_);
    // failedCall names the interface call that failed, and error holds its HRESULT.
    ASSERT_TRUE(r.saved) << std::hex << r.error << " in " << kv::WideToAnsi(r.failedCall);
    EXPECT_FALSE(r.nextRun) << "a disabled trigger has no next run";
    kv::ComPtr<ITask> stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(TriggerCount(stored.get()), 1);
    TASK_TRIGGER t = FirstTrigger(stored.get());
    EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_ONCE);
    EXPECT_EQ(t.rgFlags, DWORD(TASK_TRIGGER_FLAG_DISABLED));
    EXPECT_EQ(t.wStartHour, 12);
    EXPECT_EQ(t.wStartMinute, 0);
    EXPECT_EQ(t.wBeginYear, 2004);
    EXPECT_EQ(t.wBeginMonth, 1);
    EXPECT_EQ(t.wBeginDay, 1);
    EXPECT_EQ(Text(&ITask::GetApplicationName, stored.get()), folder_ + L"vexa.exe");
    EXPECT_EQ(Text(&ITask::GetParameters, stored.get()), L"ask");
    EXPECT_EQ(Text(&ITask::GetWorkingDirectory, stored.get()), folder_);
}

TEST_F(ShutdownTask, EachKindIsStoredAndReadBack) {
    TShutdownTask task(kXP, name_);
    // The same item is registered four times, once for each kind in turn.
    const std::pair<int, TASK_TRIGGER_TYPE> kinds[] = {{skOnce, TASK_TIME_TRIGGER_ONCE},
                                                       {skDaily, TASK_TIME_TRIGGER_DAILY},
                                                       {skWeekly, TASK_TIME_TRIGGER_WEEKLY},
                                                       {skMonthly, TASK_TIME_TRIGGER_MONTHLYDATE}};
    for (auto [kind, type] : kinds) {
        SCOPED_TRACE(kind);
        TShutdownSettings s = Enabled(kind);
        // Wine's next-run search never ends for weekly triggers of more than
        // one week, so the weekly one here is every week.
        s.every = kind == skWeekly ? 1 : 2;
        // With Monday as 0, weekDay 4 is Friday. monthDay 10 sets bit 9.
        s.weekDay = 4;
        s.monthDay = 10;
        // ask is true only for even kind values, so both parameter texts are checked.
        s.ask = kind % 2 == 0;
        TRegistration r = task.Register(s, folder_);
        ASSERT_TRUE(r.saved) << std::hex << r.error << " in " << kv::WideToAnsi(r.failedCall);
        // Wine computes no next run for monthly triggers; where there is one
        // it is at the set time.
        if (kind == skOnce || kind == skDaily) {
            EXPECT_TRUE(r.nextRun);
        }
        if (r.nextRun) {
            EXPECT_EQ(r.nextRun->wHour, 21);
            EXPECT_EQ(r.nextRun->wMinute, 30);
        }

        kv::ComPtr<ITask> stored = Stored();
        ASSERT_TRUE(stored);
        EXPECT_EQ(TriggerCount(stored.get()), 1) << "the first trigger is updated, never added to";
        TASK_TRIGGER t = FirstTrigger(stored.get());
        EXPECT_EQ(t.TriggerType, type);
        EXPECT_EQ(t.rgFlags, 0u);
        EXPECT_EQ(t.wStartHour, 21);
        EXPECT_EQ(t.wStartMinute, 30);
        EXPECT_EQ(t.wBeginYear, 2037);
        if (type == TASK_TIME_TRIGGER_DAILY) {
            EXPECT_EQ(t.Type.Daily.DaysInterval, 2);
        }
        if (type == TASK_TIME_TRIGGER_WEEKLY) {
            EXPECT_EQ(t.Type.Weekly.WeeksInterval, 1);
            EXPECT_EQ(t.Type.Weekly.rgfDaysOfTheWeek, TASK_FRIDAY);
        }
        if (type == TASK_TIME_TRIGGER_MONTHLYDATE) {
            EXPECT_EQ(t.Type.MonthlyDate.rgfDays, 1u << 9);
            EXPECT_EQ(t.Type.MonthlyDate.rgfMonths, 0xFFF);
        }
        EXPECT_EQ(Text(&ITask::GetParameters, stored.get()), s.ask ? L"ask" : L"");
    }
}

TEST_F(ShutdownTask, DisablingKeepsTheItemAndAMissingItemIsMadeAgain) {
    TShutdownTask task(kXP, name_);
    ASSERT_TRUE(task.Register(Enabled(skDaily), folder_).saved);

    TShutdownSettings off = Enabled(skDaily);
    off.enabled = false;
    // Disabling keeps the item but marks its trigger disabled, and reports no next run.
    TRegistration r = task.Register(off, folder_);
    ASSERT_TRUE(r.saved);
    EXPECT_FALSE(r.nextRun);
    kv::ComPtr<ITask> stored = Stored();
    ASSERT_TRUE(stored) << "unchecking keeps the work item";
    EXPECT_EQ(FirstTrigger(stored.get()).rgFlags, DWORD(TASK_TRIGGER_FLAG_DISABLED));
    stored.reset();

    ASSERT_EQ(DeleteItem(), S_OK);   // deleted behind the program's back
    // The same TShutdownTask object makes the item again when it is missing, this time with a
    // weekly trigger.
    ASSERT_TRUE(task.Register(Enabled(skWeekly), folder_).saved);
    stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(FirstTrigger(stored.get()).TriggerType, TASK_TIME_TRIGGER_WEEKLY);
}

TEST_F(ShutdownTask, ItemWithoutTriggerGetsOne) {
    {
        kv::ComPtr<ITask> bare;
        // This builds an item under the test's name with another program and no trigger, to show
        // that Register adds a trigger and resets the program.
        ASSERT_EQ(scheduler_->NewWorkItem(name_.c_str(), CLSID_CTask, IID_ITask,
                                          reinterpret_cast<IUnknown**>(bare.put())),
                  S_OK);
        bare->SetApplicationName(L"C:\\kvtest\\other.exe");
        kv::ComPtr<IPersistFile> file;
        ASSERT_EQ(bare->QueryInterface(IID_IPersistFile, file.put_void()), S_OK);
        // A null file name saves the item to its own file.
        ASSERT_EQ(file->Save(nullptr, TRUE), S_OK);
        // Wine stores at least one trigger; take it away again.
        kv::ComPtr<ITask> again = Stored();
        ASSERT_TRUE(again);
        while (TriggerCount(again.get()) > 0) again->DeleteTrigger(0);
        kv::ComPtr<IPersistFile> file2;
        ASSERT_EQ(again->QueryInterface(IID_IPersistFile, file2.put_void()), S_OK);
        ASSERT_EQ(file2->Save(nullptr, TRUE), S_OK);
    }
    TShutdownTask task(kXP, name_);
    // Register is run on an item that exists but has no trigger.
    ASSERT_TRUE(task.Register(Enabled(skDaily), folder_).saved);
    kv::ComPtr<ITask> stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(FirstTrigger(stored.get()).TriggerType, TASK_TIME_TRIGGER_DAILY);
    EXPECT_EQ(Text(&ITask::GetApplicationName, stored.get()), folder_ + L"vexa.exe");
}

TEST_F(ShutdownTask, UnimplementedPriorityDoesNotStopTheSave) {
    TShutdownTask task(kXP, name_);
    // The save succeeds with S_OK even when setting the priority is not implemented. That outcome
    // is kept apart in priorityResult.
    TRegistration r = task.Register(Enabled(skOnce), folder_);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.error, S_OK);
    // Wine has no priority setting; Windows has one. Either way the item is there.
    EXPECT_TRUE(r.priorityResult == S_OK || r.priorityResult == E_NOTIMPL) << std::hex << r.priorityResult;
    EXPECT_TRUE(Stored());
}

TEST_F(ShutdownTask, InvalidDateIsNotSaved) {
    TShutdownTask task(kXP, name_);
    // February 31 does not exist, so SetTrigger rejects the date.
    TShutdownSettings s = Enabled(skOnce);
    s.month = 2;
    s.day = 31;
    // Nothing is saved before the trigger is accepted, so no new item is left behind.
    TRegistration r = task.Register(s, folder_);
    EXPECT_FALSE(r.saved);
    EXPECT_STREQ(r.failedCall, L"SetTrigger");
    EXPECT_FALSE(r.nextRun);
    EXPECT_FALSE(Stored()) << "nothing stored for a date that does not exist";
}

TEST_F(ShutdownTask, Windows9xStartsItsAgentAndRegistersAlike) {
    // The agent's window answers for the running scheduler: nothing is started.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SAGEWINDOWCLASS";
    // This registers a window class and title that StartTaskScheduler takes as the running agent,
    // so it returns 0 and starts nothing.
    ASSERT_TRUE(::RegisterClassW(&wc));
    HWND agent = ::CreateWindowW(L"SAGEWINDOWCLASS", L"SYSTEM AGENT COM WINDOW", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_TRUE(agent);
    EXPECT_EQ(StartTaskScheduler(k98), 0u);
    TShutdownTask task(k98, name_);
    EXPECT_TRUE(task.Register(Enabled(skMonthly), folder_).saved);
    ::DestroyWindow(agent);
    ::UnregisterClassW(L"SAGEWINDOWCLASS", wc.hInstance);

    // Without the window, "mstask.exe" is searched for and started.
    EXPECT_EQ(StartTaskScheduler(k98), DWORD(ERROR_FILE_NOT_FOUND));
    // With the agent window gone, the search for mstask.exe has just failed with
    // ERROR_FILE_NOT_FOUND, so a copy of the helper is placed where the next search will find it.
    kvtest::ScratchDir dir;
    ASSERT_TRUE(::CopyFileW(kvtest::HelperExe().c_str(), (dir / L"mstask.exe").c_str(), FALSE));
    const std::wstring marker = dir / L"started.txt";
    // The current directory is moved to the scratch folder so that mstask.exe is found there.
    // KVHELPER_ARGS makes the started helper write the marker. Both are restored right after the
    // call.
    wchar_t oldDir[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, oldDir);
    ::SetCurrentDirectoryW(dir.path().c_str());
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", marker.c_str());
    const DWORD started = StartTaskScheduler(k98);
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", nullptr);
    ::SetCurrentDirectoryW(oldDir);
    EXPECT_EQ(started, 0u);
    // Polls for up to 5 s for the marker that the started helper writes.
    for (int i = 0; i < 100 && !kvtest::PathExists(marker); ++i) ::Sleep(50);
    EXPECT_TRUE(kvtest::PathExists(marker)) << "the agent was started";
    // The helper may still be running and holding its file, so the deletion is retried for up to 5
    // s.
    for (int i = 0; i < 100 && !::DeleteFileW((dir / L"mstask.exe").c_str()); ++i) ::Sleep(50);
}

TEST_F(ShutdownTask, NTFamilyStartsTheScheduleService) {
    EXPECT_EQ(StartTaskScheduler(kXP), 0u) << "Wine has the service \"Schedule\"";
}

TEST(ShutdownTaskText, SchedulerCreateErrorShowsTheCodeInHex) {
    // The HRESULT follows the fixed text as eight hex digits with no prefix.
    EXPECT_EQ(SchedulerCreateErrorText(static_cast<HRESULT>(0x80040154)),
              L"Error in ActiveX.CoCreateInstance.Error Code :80040154");
}
