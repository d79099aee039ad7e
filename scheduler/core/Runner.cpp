/*
 * Runs task bodies one at a time: RunTask sets running_ and a scope guard clears it, so a timer
 * pass or startup call arriving while a run pumps messages is turned away. CheckSchedule judges
 * every enabled task against one timestamp, runs the due ones and has the host store their
 * LastRun. RunStartupTasks runs the Windows-start tasks without recording anything.
 */
#include "scheduler/core/Runner.h"

#include <optional>

namespace kvsched {

TTaskOutcome TTaskRunner::RunTask(int task, const TSchedFunc& record) {
    if (running_) return TTaskOutcome::NotRun;
    const TSchedFunc input = record;   // the caller's record may change while the run pumps messages
    running_ = true;
    // The destructor runs on return and on a caught throw alike, so RunEnded and the reset of
    // running_ follow every run.
    struct End {
        TTaskRunner& runner;
        int task;
        ~End() {
            runner.host_.RunEnded(task);
            runner.running_ = false;
        }
    };
    host_.RunStarting(task);
    End end{*this, task};
    try {
        // The lambda carries the task index so the host knows which run is asking.
        return RunTaskBody(bodies_, task, input, [this, task] { return host_.KeepGoing(task); });
    } catch (...) {
        return TTaskOutcome::Ran;   // the scheduler reports nothing
    }
}

std::vector<int> TTaskRunner::CheckSchedule(std::array<TSchedFunc, kTaskCount>& saved) {
    std::vector<int> ran;
    if (running_) return ran;
    const TDateTime now = host_.Now();
    // Cached after the first call even when it is -1, so a failed query is not repeated within the
    // pass.
    std::optional<long long> free;   // asked once per pass, and only when a rule needs it
    auto freeSpace = [&] {
        if (!free) free = host_.FreeSpace();
        return *free;
    };
    // Enabled is checked here because IsDue ignores it.
    std::vector<int> due;
    for (int t = 0; t < kTaskCount; ++t)
        if (saved[t].Enabled && IsDue(saved[t], now, freeSpace)) due.push_back(t);
    for (size_t i = 0; i < due.size(); ++i) {
        const int t = due[i];
        // The first due task always starts; the host is asked only before the later ones.
        if (i > 0 && !host_.PassGoesOn()) break;
        // Taken before the run, so a long run does not push back the next due time.
        const TDateTime started = host_.Now();
        // A NotRun leaves LastRun as it was, so the task is judged due again on the next pass.
        if (RunTask(t, saved[t]) != TTaskOutcome::Ran) continue;
        saved[t].LastRun = started;
        host_.StoreLastRun(t, started);
        ran.push_back(t);
    }
    return ran;
}

void TTaskRunner::RunStartupTasks(const std::array<TSchedFunc, kTaskCount>& saved) {
    for (int t = 0; t < kTaskCount; ++t)
        if (saved[t].Enabled && saved[t].Intervals == ruleWindowsStart) RunTask(t, saved[t]);
}

} // namespace kvsched
