#pragma once
// The one way a long job runs on the window thread. While a scope lives, the
// form is busy: every control of its navigation set (and any the job lists)
// is disabled, a close request is held and stops the job, and the job keeps
// the window alive only through Pump(), which answers false once the job has
// to stop: Stop or Cancel pressed, the program quitting, the session ending.
#include <functional>
#include <initializer_list>
#include <vector>

#include "ui/BusyGuard.h"

namespace kv::ui {

class TControl;
class TForm;

class TJobScope {
public:
    explicit TJobScope(TForm& form, std::initializer_list<TControl*> alsoDisable = {});
    TJobScope(TForm& form, const std::vector<TControl*>& alsoDisable);
    ~TJobScope();
    TJobScope(const TJobScope&) = delete;
    TJobScope& operator=(const TJobScope&) = delete;

    // Stop and Cancel buttons, a held close and a session end call this;
    // the job sees it at its next Pump.
    void RequestStop() { stop_ = true; }
    // True once the job must end: asked to stop, the program quitting or the
    // session ending.
    bool StopRequested() const;
    // Dispatches pending messages (at most every kPumpIntervalMs); false
    // when the job must end.
    bool Pump();
    static constexpr unsigned long long kPumpIntervalMs = 15;
    // The same for the short step that ends a job (showing what it found),
    // which runs even after a stop: pending messages are dispatched all the
    // same; false only once the program is quitting.
    bool KeepAlive();
    // Pump for a step that takes a while to end once stopped (a file cut
    // part way, workers leaving their files): false once the job must end,
    // the window answered all the same.
    bool GoOn();
    // Pump as a callback for window-free work ("keep going?").
    std::function<bool()> KeepGoing() {
        return [this] { return Pump(); };
    }

    // The innermost job running on the form, or nullptr.
    static TJobScope* Running(const TForm& form);

private:
    void DispatchDue();

    TForm& form_;
    TJobScope* outer_;
    TBusyGuard guard_;
    bool stop_ = false;
    unsigned long long lastPump_ = 0;
};

} // namespace kv::ui
