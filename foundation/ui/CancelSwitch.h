#pragma once
// Cancel of a work window: the flag the running job polls, and the stop
// actions of the jobs registered right now (a folder walk's stop flag, an
// archive's cancel, an FTP abort). A registration ends with its scope, so a
// job that returns or throws never leaves a stale stop action behind.
#include <exception>
#include <functional>
#include <memory>

namespace kv::ui {

class CancelSwitch {
    struct State;

public:
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept = default;
        Registration& operator=(Registration&& o) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { Release(); }
        void Release();   // unregisters now

    private:
        friend class CancelSwitch;
        Registration(std::weak_ptr<State> s, unsigned id) : state_(std::move(s)), id_(id) {}
        std::weak_ptr<State> state_;
        unsigned id_ = 0;
    };

    CancelSwitch();
    ~CancelSwitch();
    CancelSwitch(const CancelSwitch&) = delete;
    CancelSwitch& operator=(const CancelSwitch&) = delete;

    [[nodiscard]] Registration Register(std::function<void()> stop);
    bool HasJobs() const;

    // Sets the flag, then runs every registered stop action once. A Cancel
    // that arrives while the actions run (they may pump messages) only sets
    // the flag. When an action throws, the others still run and the first
    // error is raised afterwards.
    void Cancel();
    bool Cancelled() const;
    // Clears the flag; windows do this at every showing.
    void Reset();

private:
    std::shared_ptr<State> state_;
};

} // namespace kv::ui
