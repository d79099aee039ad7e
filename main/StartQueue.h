#pragma once
// The start's work that waits for the main window to show: steps run one at
// a time while the window is idle, or all at once when something needs them,
// then the windows of the pages not shown yet. A step that fails is told and
// the rest still run.
#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

namespace kv::ui {
class TWinControl;
}

namespace kvn {

class TStartQueue {
public:
    void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
    // Runs before the steps still waiting.
    void AddNext(std::function<void()> step);
    // A page whose controls' windows are made after the steps.
    void AddPage(kv::ui::TWinControl* page) { pages_.push_back(page); }
    // Work done a share at a time after the steps and pages, while the
    // window is idle, until a share answers false. RunAll leaves it to the
    // idle time: a page asked for early does not wait for it.
    void AddIdleWork(std::function<bool()> share) { idle_.push_back(std::move(share)); }

    // The next step, or else the next page's windows, or else a share of
    // the idle work; false when nothing was left.
    bool RunOne();
    void RunAll();
    size_t Left() const { return steps_.size() - nextStep_ + pages_.size() - nextPage_ + idle_.size(); }

private:
    bool RunStep();
    bool RunPage();
    bool RunIdleShare();

    std::vector<std::function<void()>> steps_;
    size_t nextStep_ = 0;
    std::vector<kv::ui::TWinControl*> pages_;
    size_t nextPage_ = 0;
    std::deque<std::function<bool()>> idle_;
};

} // namespace kvn
