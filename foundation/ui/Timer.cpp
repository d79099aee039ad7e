/*
 * Keeps one application timer in step with enabled_ and interval_, restarting it on every change
 * through Update, and fires OnTimer on each tick. Tick blocks re-entry with running_ and learns
 * through alive_ whether the handler destroyed the timer.
 */
#include "ui/Timer.h"

#include "ui/Application.h"

namespace kv::ui {

TTimer::TTimer(TComponent* owner) : TComponent(owner) { Update(); }

TTimer::~TTimer() {
    // Tells a Tick still on the stack that the object is gone.
    if (alive_) *alive_ = false;
    Application().StopTimer(id_);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(UINT ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Update();
}

void TTimer::Update() {
    Application().StopTimer(id_);
    id_ = 0;
    // An interval of 0 leaves no timer running.
    if (enabled_ && interval_ > 0) id_ = Application().StartTimer(this, interval_);
}

void TTimer::Tick() {
    if (running_ || !enabled_) return;
    // The handler may free the timer (with its form): note that instead of
    // touching the object afterwards.
    bool alive = true;
    alive_ = &alive;
    running_ = true;
    struct Reset {
        TTimer* t;
        bool& alive;
        ~Reset() {
            // Touches the timer only if it still exists after the handler.
            if (alive) {
                t->running_ = false;
                t->alive_ = nullptr;
            }
        }
    } reset{this, alive};
    Fire(OnTimer, this);
}

} // namespace kv::ui
