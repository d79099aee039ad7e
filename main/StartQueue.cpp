#include "StartQueue.h"

#include <iterator>

#include "ui/Application.h"
#include "ui/WinControl.h"

namespace kvn {

void TStartQueue::AddNext(std::function<void()> step) {
    steps_.insert(std::next(steps_.begin(), static_cast<std::ptrdiff_t>(nextStep_)), std::move(step));
}

bool TStartQueue::RunStep() {
    if (nextStep_ >= steps_.size()) return false;
    // Counted first: a step that shows a message runs a loop that may ask
    // for the rest. A copy: a step may add steps.
    const std::function<void()> step = steps_[nextStep_++];
    kv::ui::GuardedCall(step);
    return true;
}

bool TStartQueue::RunPage() {
    if (nextPage_ >= pages_.size()) return false;
    kv::ui::TWinControl* page = pages_[nextPage_++];
    kv::ui::GuardedCall([page] { page->MakeDeferredChildWindows(); });
    return true;
}

// A share that fails is told by the boundary and ends its work.
bool TStartQueue::RunIdleShare() {
    if (idle_.empty()) return false;
    const std::function<bool()> share = idle_.front();
    bool more = false;
    kv::ui::GuardedCall([&] { more = share(); });
    if (!more) idle_.pop_front();
    return true;
}

bool TStartQueue::RunOne() { return RunStep() || RunPage() || RunIdleShare(); }

void TStartQueue::RunAll() {
    while (RunStep()) {
    }
    while (RunPage()) {
    }
}

} // namespace kvn
