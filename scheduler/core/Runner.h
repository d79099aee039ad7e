#pragma once
// The task runner: one run at a time, the timer's pass over the saved
// records and the Windows-start rule. What a run needs from the program
// around it (clock, free space, the settings file, the window) comes through
// TRunHost; the work itself through TTaskBodies.
#include <array>
#include <vector>

#include "scheduler/core/Rules.h"
#include "scheduler/core/TaskBodies.h"

namespace kvsched {

class TRunHost {
public:
    virtual ~TRunHost() = default;
    virtual TDateTime Now() = 0;
    virtual long long FreeSpace() = 0;
    // The LastRun of a task that ran, written to kvsched.ini at once.
    virtual void StoreLastRun(int task, TDateTime lastRun) = 0;
    // Around every run (the window disabled, the wait window, a held close).
    virtual void RunStarting(int task) = 0;
    virtual void RunEnded(int task) = 0;
    // Between the steps of a run: pending messages, then whether to go on.
    virtual bool KeepGoing(int task) = 0;
    // Before each further task of a pass: false once the scheduler was
    // switched off or the program is ending.
    virtual bool PassGoesOn() = 0;
};

class TTaskRunner {
public:
    TTaskRunner(TRunHost& host, TTaskBodies& bodies) : host_(host), bodies_(bodies) {}

    bool Running() const { return running_; }

    // Runs the task on this record (a copy is taken). A request while another
    // run is in progress is dropped: NotRun. A body that throws ends its run
    // silently and counts as run.
    TTaskOutcome RunTask(int task, const TSchedFunc& record);

    // The timer's pass. While a run is in progress it changes nothing.
    // Otherwise every enabled task is judged at one moment, then the due
    // ones run in task order, each on its saved record; a task that ran gets
    // the time its run started as LastRun, in the record and (through the
    // host) in the file at once. Returns the tasks that ran.
    std::vector<int> CheckSchedule(std::array<TSchedFunc, kTaskCount>& saved);

    // The Windows-start rule: each enabled task with rule 6 runs once, in
    // task order; LastRun is not changed.
    void RunStartupTasks(const std::array<TSchedFunc, kTaskCount>& saved);

private:
    TRunHost& host_;
    TTaskBodies& bodies_;
    bool running_ = false;
};

} // namespace kvsched
