#pragma once
// A timer component. Its event runs on the window thread inside the
// exception boundary, and never re-enters itself: a tick that comes while
// the previous one is still running (its handler pumps messages) is dropped.
#include <windows.h>

#include "ui/Component.h"
#include "ui/UiTypes.h"

namespace kv::ui {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);
    bool Running() const { return running_; }   // inside OnTimer now

    TNotifyEvent OnTimer;
    void Tick();   // called by the application for each WM_TIMER

private:
    void Update();

    bool enabled_ = true;
    UINT interval_ = 1000;
    UINT_PTR id_ = 0;
    bool running_ = false;
    bool* alive_ = nullptr;
};

} // namespace kv::ui
