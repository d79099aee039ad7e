/*
 * Keeps the stop actions of running jobs in a map inside a shared State, keyed by an id that rises
 * by one per registration. Each Registration holds only a weak pointer and its id. Releasing one
 * erases its entry, or does nothing once the switch is gone.
 */
#include "ui/CancelSwitch.h"

#include <map>
#include <vector>

namespace kv::ui {

struct CancelSwitch::State {
    std::map<unsigned, std::function<void()>> stops;
    unsigned nextId = 1;
    bool cancelled = false;
    bool stopping = false;
};

// Releases this object's own entry before taking over the other's, then zeroes the source id.
CancelSwitch::Registration& CancelSwitch::Registration::operator=(Registration&& o) noexcept {
    if (this != &o) {
        Release();
        state_ = std::move(o.state_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void CancelSwitch::Registration::Release() {
    // If the switch no longer exists, the lock fails and nothing is erased.
    if (auto s = state_.lock()) s->stops.erase(id_);
    state_.reset();
    id_ = 0;
}

CancelSwitch::CancelSwitch() : state_(std::make_shared<State>()) {}
CancelSwitch::~CancelSwitch() = default;

CancelSwitch::Registration CancelSwitch::Register(std::function<void()> stop) {
    unsigned id = state_->nextId++;
    state_->stops.emplace(id, std::move(stop));
    return Registration(state_, id);
}

bool CancelSwitch::HasJobs() const { return !state_->stops.empty(); }

void CancelSwitch::Cancel() {
    // This local copy keeps State alive even if an action destroys the switch.
    std::shared_ptr<State> s = state_;   // an action may end the window that owns this switch
    s->cancelled = true;
    if (s->stopping) return;
    s->stopping = true;
    std::exception_ptr firstError;
    std::vector<unsigned> ids;
    // The ids are copied first, because actions may register or release entries while the loop
    // runs.
    for (const auto& entry : s->stops) ids.push_back(entry.first);
    for (unsigned id : ids) {
        auto it = s->stops.find(id);
        if (it == s->stops.end()) continue;   // that job ended meanwhile
        // The function is copied, so it survives its entry being erased while it runs.
        std::function<void()> stop = it->second;
        try {
            if (stop) stop();
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    s->stopping = false;
    if (firstError) std::rethrow_exception(firstError);
}

bool CancelSwitch::Cancelled() const { return state_->cancelled; }

void CancelSwitch::Reset() { state_->cancelled = false; }

} // namespace kv::ui
