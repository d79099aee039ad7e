// The rule timer and what every run does to the window: it is disabled for
// the run, the wait window shows only while the scheduler's window is on
// screen, and a close asked for meanwhile waits until the run returns.
#include "MainForm.h"
#include "ui/Application.h"
#include "ui/JobScope.h"
#include "ui/GraphicControls.h"
#include "ui/PleaseWaitForm.h"

using namespace kv::ui;

namespace kvsched {

void TfrmSchedulerMain::TimerTimer() { runner_.CheckSchedule(SavedTasks); }

TDateTime TfrmSchedulerMain::Now() { return LocalNow(); }

long long TfrmSchedulerMain::FreeSpace() { return DiskFreeBytes(kFreeSpaceDrive); }

void TfrmSchedulerMain::StoreLastRun(int task, TDateTime lastRun) {
    SavedTasks[task].LastRun = lastRun;
    Tasks[task].LastRun = lastRun;
    SaveLastRun(settingsPath_, task, lastRun);
}

// The wait window comes with the run's first step: a body that has nothing
// to do shows none.
void TfrmSchedulerMain::RunStarting(int) {
    job_ = std::make_unique<TJobScope>(*this);
    // A modal dialog may have disabled the window already; it stays so.
    enabledBeforeRun_ = !HandleAllocated() || ::IsWindowEnabled(HandleIfAllocated());
    SetEnabled(false);
    waitCancelled_ = false;
    waitText_.clear();
}

void TfrmSchedulerMain::RunEnded(int) {
    if (TfrmPleaseWait* wait = std::exchange(waitWindow_, nullptr)) {
        wait->Hide();
        wait->Release();
    }
    SetEnabled(true);
    if (!enabledBeforeRun_ && HandleAllocated()) ::EnableWindow(HandleIfAllocated(), FALSE);
    job_.reset();   // a close held meanwhile runs now
}

// The wait window is on screen exactly while the scheduler's window is,
// until its Cancel is pressed.
void TfrmSchedulerMain::SyncWaitWindow(int task) {
    if (waitWindow_ && waitWindow_->Cancelled()) waitCancelled_ = true;
    const bool wanted = Showing() && !waitCancelled_;
    if (wanted && !waitWindow_) waitWindow_ = MakeForm<TfrmPleaseWait>(&Application());
    if (!waitWindow_) return;
    if (wanted && !waitWindow_->Showing()) {
        waitWindow_->ShowWait(waitText_, task != TaskJunkFiles);
        if (task == TaskRegistryCleaner) waitWindow_->Get<TControl>(L"labText").Hide();
    } else if (!wanted && waitWindow_->Showing()) {
        waitWindow_->Hide();
    }
}

void TfrmSchedulerMain::ShowWaitText(const std::wstring& text) {
    waitText_ = text;
    if (waitWindow_ && waitWindow_->Showing()) waitWindow_->Get<TLabel>(L"labText").SetCaption(text);
}

bool TfrmSchedulerMain::Ending() { return sessionEnded_ || (reallyClose_ && BusyState().CloseHeld()); }

bool TfrmSchedulerMain::KeepGoing(int task) {
    const bool going = !job_ || job_->Pump();
    SyncWaitWindow(task);
    if (!going || Ending()) return false;
    // Only the registry walk stops on the wait window's Cancel.
    return !(task == TaskRegistryCleaner && waitCancelled_);
}

bool TfrmSchedulerMain::PassGoesOn() { return SchedulerOn() && !Ending(); }

} // namespace kvsched
