// The start's waiting work: steps in order, a step added now before those
// waiting, a step that asks for the rest does not run again, pages last.
#include <gtest/gtest.h>

#include <string>

#include "StartQueue.h"
#include "ui/Containers.h"

using kvn::TStartQueue;

TEST(StartQueue, StepsRunInOrderOnceEachThenThePages) {
    TStartQueue start;
    std::string ran;
    kv::ui::TPanel page(nullptr);
    start.Add([&] { ran += 'a'; });
    start.Add([&] {
        ran += 'b';
        start.RunAll();   // asks for the rest from inside a step
    });
    start.Add([&] { ran += 'c'; });
    start.AddPage(&page);
    EXPECT_EQ(start.Left(), 4u);

    ASSERT_TRUE(start.RunOne());
    start.AddNext([&] { ran += 'n'; });   // before the steps still waiting
    EXPECT_EQ(start.Left(), 4u);
    ASSERT_TRUE(start.RunOne());
    EXPECT_EQ(ran, "an");
    ASSERT_TRUE(start.RunOne());   // "b", which runs the rest
    EXPECT_EQ(ran, "anbc");
    EXPECT_EQ(start.Left(), 0u);
    EXPECT_FALSE(start.RunOne());
}
