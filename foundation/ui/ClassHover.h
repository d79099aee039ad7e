#pragma once
// The hover timer of one button class: made with the first button of the
// class, freed with the last, and watching at most one button (the one the
// mouse went onto last). A button that goes away stops the timer at once when
// it was the one watched, so no tick ever reaches a freed button.
#include <windows.h>

#include <memory>

#include "ui/HoverTracker.h"

namespace kv::ui {

class TTimer;

// A button of a class with a hover timer.
class THoverClient {
public:
    // Each tick of the class timer, for the button it watches.
    virtual void HoverTimerTick() = 0;
    // Ends the hover look (another button of the class took the mouse).
    virtual void HoverLeave() = 0;

protected:
    ~THoverClient() = default;
};

class TClassHover {
public:
    explicit TClassHover(UINT intervalMs);
    ~TClassHover();
    TClassHover(const TClassHover&) = delete;
    TClassHover& operator=(const TClassHover&) = delete;

    void AddInstance();
    void RemoveInstance(THoverClient* button);

    THoverClient* Current() const { return tracker_.Current(); }
    // Restarts the timer for b; returns the button watched before.
    THoverClient* Watch(THoverClient* b);
    // Stops the timer when b is the one watched; true then.
    bool Forget(THoverClient* b);

    bool TimerRunning() const;
    bool TimerExists() const { return timer_ != nullptr; }
    int Instances() const { return tracker_.Instances(); }

private:
    struct TimerFree {
        void operator()(TTimer* t) const;
    };
    void Tick();

    UINT interval_;
    HoverTracker<THoverClient> tracker_;
    std::unique_ptr<TTimer, TimerFree> timer_;
};

} // namespace kv::ui
