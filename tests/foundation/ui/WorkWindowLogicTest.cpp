/*
 * Checks the window-free logic behind the work windows. A reentry guard hands out a scoped token
 * and refuses nested entry while one is alive. A cancel switch keeps a cancelled flag until Reset
 * and calls each registered stop action, and each registration drops itself when it ends. A hover
 * tracker follows which button is current and reports what the timer needs when buttons go away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "ui/CancelSwitch.h"
#include "ui/HoverTracker.h"
#include "ui/ReentryGuard.h"

using namespace kv::ui;

TEST(ReentryGuard, TimerThatPumpsNeverRunsInsideItself) {
    ReentryGuard guard;
    int bodies = 0;
    std::function<void()> tick;
    // Each tick pumps messages, and the pump delivers the next tick at once.
    tick = [&] {
        // TryEnter yields a token that tests as true; while it lives, nested calls get an empty
        // one, so the two inner ticks run no body.
        if (auto entered = guard.TryEnter()) {
            ++bodies;
            tick();
            tick();
        }
    };
    tick();
    EXPECT_EQ(bodies, 1);
    EXPECT_FALSE(guard.Busy());
    // Once the outer token has ended, the guard accepts again.
    tick();
    EXPECT_EQ(bodies, 2);
}

TEST(ReentryGuard, ReleasedWhenTheHandlerThrows) {
    ReentryGuard guard;
    try {
        auto entered = guard.TryEnter();
        ASSERT_TRUE(entered);
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(guard.Busy());
    EXPECT_TRUE(guard.TryEnter());
}

TEST(CancelSwitch, CancelWithoutJobsOnlySetsTheFlagUntilTheNextShowing) {
    CancelSwitch sw;
    EXPECT_FALSE(sw.Cancelled());
    sw.Cancel();
    EXPECT_TRUE(sw.Cancelled());
    sw.Reset();
    EXPECT_FALSE(sw.Cancelled());
}

TEST(CancelSwitch, StopsRegisteredJobsAndForgetsThemWhenTheyEnd) {
    CancelSwitch sw;
    int walkStops = 0, archiveStops = 0;
    {
        auto walk = sw.Register([&] { ++walkStops; });
        {
            auto archive = sw.Register([&] { ++archiveStops; });
            // This stops both jobs. The archive registration ends at the next brace, so the Cancel
            // below reaches only walk (walk 2, archive 1), and the last Cancel finds no jobs.
            sw.Cancel();
        }
        EXPECT_TRUE(sw.HasJobs());
        sw.Cancel();
    }
    EXPECT_FALSE(sw.HasJobs());
    sw.Cancel();
    EXPECT_EQ(walkStops, 2);
    EXPECT_EQ(archiveStops, 1);
}

TEST(CancelSwitch, CancelArrivingWhileStoppingDoesNotRecurse) {
    CancelSwitch sw;
    int stops = 0;
    auto job = sw.Register([&] {
        ++stops;
        sw.Cancel();   // the stop pumps messages and the user clicks Cancel again
    });
    // The Cancel made inside the stop action must not call the action again, so stops stays 1.
    sw.Cancel();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(sw.Cancelled());
}

TEST(CancelSwitch, JobEndingInsideAnotherStopIsSkipped) {
    CancelSwitch sw;
    int secondStops = 0;
    CancelSwitch::Registration second;
    // The first stop action releases the second before its turn, so the switch must skip it.
    auto first = sw.Register([&] { second.Release(); });
    second = sw.Register([&] { ++secondStops; });
    sw.Cancel();
    EXPECT_EQ(secondStops, 0);
}

TEST(CancelSwitch, FailingStopDoesNotKeepTheOthersFromStopping) {
    CancelSwitch sw;
    int stops = 0;
    auto a = sw.Register([] { throw std::runtime_error("abort failed"); });
    auto b = sw.Register([&] { ++stops; });
    // The throw reaches the caller only after b has stopped.
    EXPECT_THROW(sw.Cancel(), std::runtime_error);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(sw.Cancelled());
    EXPECT_THROW(sw.Cancel(), std::runtime_error);   // not left half-stopping
    EXPECT_EQ(stops, 2);
}

TEST(CancelSwitch, RegistrationMayOutliveTheWindow) {
    auto stops = std::make_shared<int>(0);   // its use count shows who still holds the stop action
    CancelSwitch::Registration reg;
    {
        CancelSwitch sw;
        reg = sw.Register([stops] { ++*stops; });
        // The copy of the lambda held by the switch raises the count to 2.
        EXPECT_EQ(stops.use_count(), 2);
    }
    // The window took its stop actions along: the registration keeps nothing alive.
    EXPECT_EQ(stops.use_count(), 1);
    reg.Release();   // no window left to tell
    EXPECT_EQ(*stops, 0);

    // The same registration serves the next window as usual.
    CancelSwitch next;
    reg = next.Register([stops] { ++*stops; });
    EXPECT_TRUE(next.HasJobs());
    next.Cancel();
    EXPECT_EQ(*stops, 1);
    reg.Release();
    EXPECT_FALSE(next.HasJobs());
}

TEST(HoverTracker, DestroyedButtonIsForgottenAndStopsTheTimer) {
    struct Button {};
    HoverTracker<Button> t;
    Button a, b;
    // Only the first instance reports true.
    EXPECT_TRUE(t.AddInstance());
    EXPECT_FALSE(t.AddInstance());
    EXPECT_EQ(t.Watch(&a), nullptr);
    EXPECT_EQ(t.Watch(&b), &a);   // moving to b makes a leave

    // Removing the current button clears Current and asks for the timer to stop; removing the last
    // instance asks for it to be freed instead.
    auto gone = t.RemoveInstance(&b);
    EXPECT_TRUE(gone.stopTimer);
    EXPECT_FALSE(gone.freeTimer);
    EXPECT_EQ(t.Current(), nullptr);

    auto last = t.RemoveInstance(&a);
    EXPECT_FALSE(last.stopTimer);
    EXPECT_TRUE(last.freeTimer);
    EXPECT_FALSE(t.Forget(nullptr));
}
