/*
 * Tests StatisticsSlot's mapping from tool mode to report slot, and TStatistics keeping run and
 * all-time totals per slot. It also covers the log lines, the activity-pending flag, and loading
 * and saving the totals in the settings file's [Report] section.
 */
#include <gtest/gtest.h>

#include "logic/Report/Statistics.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::report;

TEST(Statistics, SlotOfEachTool) {
    // Pairs are {mode, slot}. Modes 0, 1, 4, 5 and 9 all share slot 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 1},
                                         {7, 5}, {8, 6}, {9, 1}, {14, 4}};
    for (auto [mode, slot] : cases) EXPECT_EQ(StatisticsSlot(mode), slot) << mode;
}

TEST(Statistics, RunAndAllTimeTotalsAndTheirKeys) {
    kvtest::ScratchDir dir;
    const std::wstring ini = SettingsPath(dir.path());
    // -1294967296 is 3000000000 minus 2^32, so loading must read it back as 3000000000.
    kvtest::WriteFileBytes(ini, "[Report]\r\nTotalFiles2=10\r\nTotalSpace2=-1294967296\r\n");
    TStatistics s;
    s.LoadTotals(ini);
    EXPECT_FALSE(s.ActivityPending());
    EXPECT_EQ(s.Total().items[1], 10);
    EXPECT_EQ(s.Total().bytes[1], 3000000000LL);   // written by a 32-bit store that wrapped

    // An Add of zero items and zero bytes does not set the pending flag.
    s.Add(2, 0, 0);   // a move into the store counts nothing
    EXPECT_FALSE(s.ActivityPending());
    // Slot 2 is index 1. The run gets 2 items and 1000+5000000000 bytes; the all-time totals
    // become 10+2 items and 3000000000+5000001000 bytes.
    s.Add(2, 1, 1000);
    s.Add(2, 1, 5000000000LL);
    s.Add(7, 1, 1);   // no such slot
    s.Add(0, 1, 1);
    EXPECT_TRUE(s.ActivityPending());
    EXPECT_EQ(s.Run().items[1], 2);
    EXPECT_EQ(s.Run().bytes[1], 5000001000LL);
    EXPECT_EQ(s.Total().items[1], 12);
    EXPECT_EQ(s.Total().bytes[1], 8000001000LL);
    // The Add calls for 7 and 0 change no other slot's run items.
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(s.Run().items[i], 0) << i;

    s.ClearActivityPending();
    // A log line alone sets the pending flag again.
    s.AddLogLine(L"Emptied C:\\Temp");
    EXPECT_TRUE(s.ActivityPending());
    EXPECT_EQ(s.Log(), (std::vector<std::wstring>{L"Emptied C:\\Temp"}));

    ASSERT_TRUE(s.SaveTotals(ini));
    EXPECT_EQ(ReadIniString(ini, L"Report", L"TotalFiles2", L""), L"12");
    EXPECT_EQ(ReadIniString(ini, L"Report", L"TotalSpace2", L""), L"8000001000");
    // Every slot's total is written, zero included.
    EXPECT_EQ(ReadIniString(ini, L"Report", L"TotalFiles6", L""), L"0");
    TStatistics again;
    again.LoadTotals(ini);
    EXPECT_EQ(again.Total(), s.Total());
    // Loading restores only the all-time totals; run totals and log start empty.
    EXPECT_EQ(again.Run(), TStatisticsTotals{});
    EXPECT_TRUE(again.Log().empty());
}
