#pragma once
// Long jobs run on the window thread and pump messages between their steps,
// so the user can press Stop or Cancel. While one runs, the controls that
// would start another job or navigate away are disabled, and a request to
// close the window is held until the job has ended.
#include <initializer_list>
#include <utility>
#include <vector>

namespace kv::ui {

class TControl;
class TForm;

// The window-free state: nesting count and a held close request.
class TBusyState {
public:
    bool Busy() const { return depth_ > 0; }
    bool CloseHeld() const { return closeHeld_; }
    void Enter() { ++depth_; }
    // Ends one job; true when that was the last one and a close waits.
    bool Leave();
    // A close request: true when it may go ahead now, false when it is held.
    bool RequestClose();

private:
    int depth_ = 0;
    bool closeHeld_ = false;
};

class TBusyGuard {
public:
    // Marks the form busy and disables the listed controls; leave Stop and
    // Cancel out of the list so they stay live.
    TBusyGuard(TForm& form, std::initializer_list<TControl*> disable = {});
    TBusyGuard(TForm& form, const std::vector<TControl*>& disable);
    // Gives each control back the Enabled it had, then lets a held close run
    // (posted to the form, so it runs after the handler has returned).
    ~TBusyGuard();
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TForm& form_;
    std::vector<std::pair<TControl*, bool>> disabled_;
};

} // namespace kv::ui
