#pragma once
// Keeps a handler from running inside itself. A timer handler that pumps
// messages can otherwise be entered again by its own next tick.
//
//   if (auto entered = guard_.TryEnter()) { ...pump messages... }
namespace kv::ui {

class ReentryGuard {
public:
    class Scope {
    public:
        Scope(Scope&& o) noexcept : guard_(o.guard_) { o.guard_ = nullptr; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (guard_) guard_->busy_ = false;
        }
        explicit operator bool() const { return guard_ != nullptr; }

    private:
        friend class ReentryGuard;
        explicit Scope(ReentryGuard* g) : guard_(g) {}
        ReentryGuard* guard_;
    };

    ReentryGuard() = default;
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

    // An empty scope when the handler is already running further down.
    [[nodiscard]] Scope TryEnter() {
        if (busy_) return Scope(nullptr);
        busy_ = true;
        return Scope(this);
    }
    bool Busy() const { return busy_; }

private:
    bool busy_ = false;
};

} // namespace kv::ui
