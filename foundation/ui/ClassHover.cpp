/*
 * Ties a HoverTracker, which counts button instances and remembers the watched one, to a TTimer
 * that this class creates and frees. The timer is stopped before each change of the watched button
 * and started again only for a non-null one.
 */
#include "ui/ClassHover.h"

#include "ui/Timer.h"

namespace kv::ui {

void TClassHover::TimerFree::operator()(TTimer* t) const {
    if (t) t->Free();
}

TClassHover::TClassHover(UINT intervalMs) : interval_(intervalMs) {}

TClassHover::~TClassHover() = default;

void TClassHover::AddInstance() {
    // The timer is made when the tracker reports that this was a first instance, or when no timer
    // exists yet.
    if (!tracker_.AddInstance() && timer_) return;
    timer_.reset(new TTimer(nullptr));
    timer_->SetEnabled(false);
    timer_->SetInterval(interval_);
    timer_->OnTimer = [this](TComponent*) { Tick(); };
}

void TClassHover::RemoveInstance(THoverClient* button) {
    auto removal = tracker_.RemoveInstance(button);
    if (removal.stopTimer && timer_) timer_->SetEnabled(false);
    if (removal.freeTimer) timer_.reset();
}

THoverClient* TClassHover::Watch(THoverClient* b) {
    // Stopping first means the new button gets a full interval before its first tick.
    if (timer_) timer_->SetEnabled(false);
    THoverClient* previous = tracker_.Watch(b);
    if (timer_ && b) timer_->SetEnabled(true);
    return previous;
}

bool TClassHover::Forget(THoverClient* b) {
    if (!tracker_.Forget(b)) return false;
    if (timer_) timer_->SetEnabled(false);
    return true;
}

bool TClassHover::TimerRunning() const { return timer_ && timer_->Enabled(); }

void TClassHover::Tick() {
    // The button watched now, never one bound earlier: it may have gone.
    if (THoverClient* b = tracker_.Current()) b->HoverTimerTick();
}

} // namespace kv::ui
