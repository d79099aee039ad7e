// The runner: one run at a time, the timer's pass over the saved records,
// LastRun written only for a task that ran and at once, and the
// Windows-start rule.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/core/Runner.h"

using namespace kvsched;

namespace {

// The clock every pass starts from unless a test moves it: Thursday 29 February 2024, 10:00:30.
const TDateTime kNow = kv::EncodeDateTime(2024, 2, 29, 10, 0, 30);

// Records the runner's calls. StoreLastRun, RunStarting and RunEnded append to log in call order,
// and FreeSpace counts its calls. A test sets now, free, passGoesOn and keepGoing to control the
// clock, the free space, and when a pass or a run should stop.
struct FakeHost : TRunHost {
    TDateTime now = kNow;
    long long free = 1LL << 40;
    int freeAsked = 0;
    bool passGoesOn = true;
    std::vector<std::string> log;
    std::function<bool(int)> keepGoing = [](int) { return true; };

    TDateTime Now() override { return now; }
    long long FreeSpace() override {
        ++freeAsked;
        return free;
    }
    void StoreLastRun(int task, TDateTime) override { log.push_back("store " + std::to_string(task)); }
    void RunStarting(int task) override { log.push_back("start " + std::to_string(task)); }
    void RunEnded(int task) override { log.push_back("end " + std::to_string(task)); }
    bool KeepGoing(int task) override { return keepGoing(task); }
    bool PassGoesOn() override { return passGoesOn; }
};

// Routes each of the five task kinds to one settable body by index, 0 for the registry through 4
// for junk files. Each call records the Parameters of the record it was handed, taken after the
// body returns, so a change the body makes to saved shows in inputs only if that record was not a
// copy.
struct FakeBodies : TTaskBodies {
    std::vector<std::wstring> inputs;   // Parameters each body held when it ended
    std::function<TTaskOutcome(int, const TKeepGoing&)> body = [](int, const TKeepGoing&) {
        return TTaskOutcome::Ran;
    };
    TTaskOutcome Do(int task, const TSchedFunc& r, const TKeepGoing& k) {
        TTaskOutcome outcome = body(task, k);
        inputs.push_back(r.Parameters);
        return outcome;
    }
    TTaskOutcome CleanRegistry(const TSchedFunc& r, const TKeepGoing& k) override { return Do(0, r, k); }
    TTaskOutcome CleanPrivacy(const TSchedFunc& r, const TKeepGoing& k) override { return Do(1, r, k); }
    TTaskOutcome CleanFolders(const TSchedFunc& r, const TKeepGoing& k) override { return Do(2, r, k); }
    TTaskOutcome LaunchApplications(const TSchedFunc& r, const TKeepGoing& k) override { return Do(3, r, k); }
    TTaskOutcome CleanJunkFiles(const TSchedFunc& r, const TKeepGoing& k) override { return Do(4, r, k); }
};

// runner is built from host and bodies, so it must be declared after them. saved holds one record
// per task; a pass reads it and writes LastRun into it.
struct RunnerFixture : ::testing::Test {
    FakeHost host;
    FakeBodies bodies;
    TTaskRunner runner{host, bodies};
    std::array<TSchedFunc, kTaskCount> saved;

    // Task t due at every pass (every minute, never ran), with its own list.
    void Due(int t) {
        // A one-minute interval with no last run makes the task due at the first pass.
        saved[t].Enabled = true;
        saved[t].Intervals = ruleMinutes;
        saved[t].Time1 = 1;
        saved[t].Parameters = L"list " + std::to_wstring(t);
    }
};

} // namespace

// A pass checks tasks in index order and skips a disabled one even when its rule is due. For each
// task that ran it logs start, end, then store, and sets LastRun to the pass time. CheckSchedule
// returns the indices of the tasks that ran. A second pass at the same clock finds both ran less
// than a minute ago.
TEST_F(RunnerFixture, TwoTasksDueInOnePassRunInOrderAndEachGetsItsLastRun) {
    Due(4);
    Due(1);
    saved[2] = saved[1];
    saved[2].Enabled = false;   // due by its rule, but off
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{1, 4}));
    EXPECT_EQ(bodies.inputs, (std::vector<std::wstring>{L"list 1", L"list 4"}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"start 1", "end 1", "store 1", "start 4", "end 4", "store 4"}));
    EXPECT_EQ(saved[1].LastRun, kNow);
    EXPECT_EQ(saved[4].LastRun, kNow);
    EXPECT_EQ(saved[2].LastRun, 0);
    EXPECT_EQ(host.freeAsked, 0) << "no free-space rule";

    host.log.clear();
    EXPECT_TRUE(runner.CheckSchedule(saved).empty()) << "a minute has not passed";
    EXPECT_TRUE(host.log.empty());
}

// Whether each task is due is decided at the pass's start. Task 3, due only in the 10:00 minute,
// still runs after task 0 has moved the clock two minutes on. Its LastRun is the clock when its
// own run began, not the pass time.
TEST_F(RunnerFixture, AllTasksAreJudgedAtOneMomentBeforeAnyRuns) {
    Due(0);
    // Task 3 is due only in the minute the pass starts in; task 0's run
    // takes the clock past it.
    saved[3].Enabled = true;
    saved[3].Intervals = ruleDays;
    saved[3].Hour = 10;
    saved[3].Min = 0;
    bodies.body = [&](int task, const TKeepGoing&) {
        if (task == 0) host.now = kNow + 2.0 / 1440;
        return TTaskOutcome::Ran;
    };
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{0, 3}));
    EXPECT_EQ(saved[0].LastRun, kNow);
    EXPECT_EQ(saved[3].LastRun, kNow + 2.0 / 1440) << "the time its run started";
}

// A body returning NotRun still logs start and end, but gets no store and no LastRun and is left
// out of the returned list.
TEST_F(RunnerFixture, ATaskThatDidNotRunKeepsItsLastRun) {
    Due(0);
    Due(2);
    bodies.body = [](int task, const TKeepGoing&) { return task == 0 ? TTaskOutcome::NotRun : TTaskOutcome::Ran; };
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{2}));
    EXPECT_EQ(saved[0].LastRun, 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"start 0", "end 0", "start 2", "end 2", "store 2"}));
}

// While a run is in progress, a nested CheckSchedule returns nothing, RunTask returns NotRun, and
// neither touches saved. The outer pass then goes on to task 1 as usual.
TEST_F(RunnerFixture, APassDuringARunChangesNothing) {
    Due(0);
    Due(1);
    std::array<TSchedFunc, kTaskCount> before;
    std::vector<int> inner = {99};
    TTaskOutcome innerRun = TTaskOutcome::Ran;
    bodies.body = [&](int task, const TKeepGoing& keepGoing) {
        if (task == 0) {
            keepGoing();   // the timer fires while the run pumps messages
            before = saved;
            inner = runner.CheckSchedule(saved);
            innerRun = runner.RunTask(3, saved[3]);   // and Run now is pressed
            EXPECT_EQ(saved, before);
        }
        return TTaskOutcome::Ran;
    };
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{0, 1}));
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(innerRun, TTaskOutcome::NotRun);
    EXPECT_EQ(bodies.inputs.size(), 2u) << "task 3 never ran";
    EXPECT_EQ(host.log, (std::vector<std::string>{"start 0", "end 0", "store 0", "start 1", "end 1", "store 1"}));
}

// The body receives the record as it was when the run started, so a change to saved during the run
// does not reach it. LastRun is still written into saved afterwards.
TEST_F(RunnerFixture, EachRunTakesACopyOfItsSavedRecord) {
    Due(2);
    bodies.body = [&](int, const TKeepGoing&) {
        saved[2].Parameters = L"changed meanwhile";   // an OK while the run pumps messages
        return TTaskOutcome::Ran;
    };
    runner.CheckSchedule(saved);
    EXPECT_EQ(bodies.inputs, (std::vector<std::wstring>{L"list 2"}));
    EXPECT_EQ(saved[2].LastRun, kNow);
}

// Once PassGoesOn returns false after a run, the remaining due tasks are not run and keep their
// LastRun.
TEST_F(RunnerFixture, ThePassStopsWhenTheSchedulerGoesOffOrTheProgramEnds) {
    Due(0);
    Due(1);
    Due(2);
    bodies.body = [&](int, const TKeepGoing&) {
        host.passGoesOn = false;
        return TTaskOutcome::Ran;
    };
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{0}));
    EXPECT_EQ(saved[1].LastRun, 0);
}

// The body's keepGoing reaches the host's KeepGoing with the task index; only task 0 asks, once. A
// body that throws still gets its end logged, leaves the runner not running, and stays in the
// returned list. The pass goes on, so task 1 still runs.
TEST_F(RunnerFixture, KeepGoingReachesTheBodyAndAThrowingBodyEndsItsRunQuietly) {
    Due(0);
    Due(1);
    int asked = 0;
    host.keepGoing = [&](int task) {
        ++asked;
        return task != 0;
    };
    bodies.body = [](int task, const TKeepGoing& keepGoing) -> TTaskOutcome {
        if (task == 0 && !keepGoing()) throw std::runtime_error("stopped");
        return TTaskOutcome::Ran;
    };
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{0, 1}));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(host.log.front(), "start 0");
    EXPECT_EQ(host.log[1], "end 0");
}

// One free-space query serves every free-space task in a pass, so both tasks run on one call. Five
// seconds later both rest; ten minutes after the first pass both are due again.
TEST_F(RunnerFixture, FreeSpaceIsAskedOncePerPassAndOnlyForItsRule) {
    for (int t : {0, 3}) {
        saved[t].Enabled = true;
        saved[t].Intervals = ruleFreeSpace;
        saved[t].MB = 2048;
    }
    host.free = 1LL << 30;
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{0, 3}));
    EXPECT_EQ(host.freeAsked, 1);
    host.now += 5.0 / 86400;
    EXPECT_TRUE(runner.CheckSchedule(saved).empty()) << "resting after the run";
    host.now = kNow + 10.0 / 1440;
    EXPECT_EQ(runner.CheckSchedule(saved), (std::vector<int>{0, 3}));
}

// RunStartupTasks runs the enabled Windows-start tasks in index order, each time it is called, and
// never writes LastRun. A task of another rule is not run by it. The timer pass afterwards runs
// only task 2, because it never finds the Windows-start rule due.
TEST_F(RunnerFixture, WindowsStartRuleRunsEnabledRuleSixTasksAndKeepsLastRun) {
    for (int t : {1, 3, 4}) {
        saved[t].Enabled = true;
        saved[t].Intervals = ruleWindowsStart;
        saved[t].Parameters = L"list " + std::to_wstring(t);
    }
    saved[4].Enabled = false;
    Due(2);   // another rule: not a start-up task
    runner.RunStartupTasks(saved);
    runner.RunStartupTasks(saved);   // "/startup" given twice
    EXPECT_EQ(bodies.inputs, (std::vector<std::wstring>{L"list 1", L"list 3", L"list 1", L"list 3"}));
    for (const TSchedFunc& t : saved) EXPECT_EQ(t.LastRun, 0);
    EXPECT_TRUE(runner.CheckSchedule(saved).size() == 1) << "the timer never runs rule 6";
}

// RunTask runs the record it is given rather than saved, and logs start and end without a store.
// For index 7 it returns NotRun.
TEST_F(RunnerFixture, RunNowRunsTheGivenRecordWithoutLastRun) {
    TSchedFunc page;
    page.Parameters = L"as the page shows";
    EXPECT_EQ(runner.RunTask(3, page), TTaskOutcome::Ran);
    EXPECT_EQ(bodies.inputs, (std::vector<std::wstring>{L"as the page shows"}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"start 3", "end 3"}));
    EXPECT_EQ(runner.RunTask(7, page), TTaskOutcome::NotRun);
}
