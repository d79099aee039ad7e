#include "ui/JobScope.h"

#include <windows.h>

#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"

namespace kv::ui {

namespace {
std::vector<TControl*> DisableList(TForm& form, const std::vector<TControl*>& also) {
    std::vector<TControl*> list = form.NavigationSet();
    list.insert(list.end(), also.begin(), also.end());
    return list;
}
} // namespace

TJobScope::TJobScope(TForm& form, std::initializer_list<TControl*> alsoDisable)
    : TJobScope(form, std::vector<TControl*>(alsoDisable)) {}

TJobScope::TJobScope(TForm& form, const std::vector<TControl*>& alsoDisable)
    : form_(form), outer_(form.runningJob_), guard_(form, DisableList(form, alsoDisable)) {
    form_.runningJob_ = this;
}

TJobScope::~TJobScope() { form_.runningJob_ = outer_; }

bool TJobScope::StopRequested() const {
    if (stop_ || Application().Terminated() || Application().SessionEnding()) return true;
    // An outer job that must stop takes its inner jobs with it.
    return outer_ && outer_->StopRequested();
}

// A job may call this for every file it meets: the queue is looked at only
// every few milliseconds, often enough to paint and answer Stop at once.
bool TJobScope::Pump() {
    if (StopRequested()) return false;
    DispatchDue();
    return !StopRequested();
}

bool TJobScope::KeepAlive() {
    if (Application().Terminated()) return false;
    DispatchDue();
    return !Application().Terminated();
}

bool TJobScope::GoOn() {
    if (Pump()) return true;
    KeepAlive();
    return false;
}

void TJobScope::DispatchDue() {
    const ULONGLONG now = ::GetTickCount64();
    if (lastPump_ != 0 && now - lastPump_ < kPumpIntervalMs) return;
    Application().ProcessMessages();
    lastPump_ = ::GetTickCount64();
}

TJobScope* TJobScope::Running(const TForm& form) { return form.runningJob_; }

} // namespace kv::ui
