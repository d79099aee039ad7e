// The trigger rules against a set clock and free space: every rule, the
// boundaries, month ends, the leap day and a last run in the future.
#include <gtest/gtest.h>

#include "scheduler/core/Rules.h"
#include "support/TestSupport.h"

using namespace kvsched;

namespace {

// Encodes a date-time; the time parts default to midnight.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return kv::EncodeDateTime(y, mo, d, h, mi, s); }
// kGiB is the number of bytes in a gibibyte. kSecond is one second as a fraction of a day, the
// unit TDateTime counts in (kNow - 2 is 48 hours back).
constexpr long long kGiB = 1024LL * 1048576;
constexpr double kSecond = 1.0 / 86400;

// Thursday 29 February 2024, 10:00:30.
const TDateTime kNow = At(2024, 2, 29, 10, 0, 30);

// The task, the clock to judge it at, whether it must be due, and the free bytes the query returns
// (100 GiB unless a case sets less).
struct Case {
    const char* name;
    TSchedFunc task;
    TDateTime now;
    bool due;
    long long free = 100 * kGiB;
};

// Builds an enabled task with the given rule and last run. set, when given, changes further
// fields, such as the interval, before the task is returned.
TSchedFunc Rule(int32_t rule, TDateTime lastRun, void (*set)(TSchedFunc&) = nullptr) {
    TSchedFunc t;
    t.Enabled = true;
    t.Intervals = rule;
    t.LastRun = lastRun;
    if (set) set(t);
    return t;
}

// Judges each case with a free-space query that counts its calls. Only a free-space rule may ask
// for free space, so any other rule must leave the count at 0.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        int asked = 0;
        bool due = IsDue(c.task, c.now, [&] {
            ++asked;
            return c.free;
        });
        EXPECT_EQ(due, c.due) << c.name;
        if (c.task.Intervals != ruleFreeSpace) {
            EXPECT_EQ(asked, 0) << c.name << ": free space asked";
        }
    }
}

} // namespace

// No rule, the Windows-start rule and rule numbers outside the known ones are never due by the
// clock, even for a task that never ran.
TEST(Rules, NoRuleAndUnknownRulesAndWindowsStartAreNeverDue) {
    Check({
        {"none", Rule(ruleNone, 0), kNow, false},
        {"Windows start", Rule(ruleWindowsStart, 0), kNow, false},
        {"rule 9", Rule(9, 0), kNow, false},
        {"rule -1", Rule(-1, 0), kNow, false},
    });
}

// A last run exactly the interval ago is not yet due; one second more is. The minutes interval
// comes from Time1 and the hours interval from Time2. With Time1 left at its default, the interval
// is 30 minutes. A task that never ran is due, and so is one whose last run is later than now.
TEST(Rules, MinutesAndHoursCountStrictlyMoreThanTheInterval) {
    const double minute = 1.0 / 1440;
    Check({
        {"never ran", Rule(ruleMinutes, 0), kNow, true},
        {"30 min exactly", Rule(ruleMinutes, kNow - 30 * minute), kNow, false},
        {"30 min and a second", Rule(ruleMinutes, kNow - 30 * minute - kSecond), kNow, true},
        {"100 min exactly", Rule(ruleMinutes, kNow - 100 * minute, [](TSchedFunc& t) { t.Time1 = 100; }), kNow,
         false},
        {"100 min and a second",
         Rule(ruleMinutes, kNow - 100 * minute - kSecond, [](TSchedFunc& t) { t.Time1 = 100; }), kNow, true},
        {"last run in the future", Rule(ruleMinutes, kNow + 1.0 / 24), kNow, true},
        {"48 h exactly", Rule(ruleHours, kNow - 2, [](TSchedFunc& t) { t.Time2 = 48; }), kNow, false},
        {"48 h and a second", Rule(ruleHours, kNow - 2 - kSecond, [](TSchedFunc& t) { t.Time2 = 48; }), kNow,
         true},
        {"1 h never ran", Rule(ruleHours, 0), kNow, true},
    });
}

// A daily task is due only within the minute set by Hour and Min, here 10:00:00 to 10:00:59. Its
// last run's date must also be at least Time3 dates before today. A run at 23:59:59 on the 28th
// still leaves the 29th due. With Time3 set to 2, a run on the 28th is too recent but one on the
// 27th is not. The date count carries across the new year.
TEST(Rules, DaysCompareWholeDatesInsideTheSetMinute) {
    auto daily = [](TSchedFunc& t) {
        t.Hour = 10;
        t.Min = 0;
    };
    auto everyTwo = [](TSchedFunc& t) {
        t.Hour = 10;
        t.Time3 = 2;
    };
    Check({
        {"never ran, in the minute", Rule(ruleDays, 0, daily), kNow, true},
        {"never ran, next minute", Rule(ruleDays, 0, daily), At(2024, 2, 29, 10, 1), false},
        {"never ran, minute before", Rule(ruleDays, 0, daily), At(2024, 2, 29, 9, 59, 59), false},
        {"yesterday, later in the minute", Rule(ruleDays, At(2024, 2, 28, 10, 0, 59), daily), kNow, true},
        {"leap day after 28th", Rule(ruleDays, At(2024, 2, 28, 23, 59, 59), daily), kNow, true},
        {"ran today", Rule(ruleDays, At(2024, 2, 29, 10, 0, 3), daily), kNow, false},
        {"every 2 days, yesterday", Rule(ruleDays, At(2024, 2, 28, 10, 0), everyTwo), kNow, false},
        {"every 2 days, two dates ago", Rule(ruleDays, At(2024, 2, 27, 23, 59), everyTwo), kNow, true},
        {"last run in the future", Rule(ruleDays, At(2024, 3, 1, 10, 0), daily), kNow, true},
        {"year end", Rule(ruleDays, At(2023, 12, 31, 10, 0), daily), At(2024, 1, 1, 10, 0, 4), true},
    });
}

// A weekly task is due at any time of the day whose weekday equals DayOfWeek, where 0 is Sunday
// and 4 is Thursday. The Sunday case is due five seconds after midnight, and -1 never matches. The
// gap counts dates: last Thursday at 23:00 is far enough back, six days is not, and with Time4 set
// to 2 the last run must be two weeks of dates back.
TEST(Rules, WeeksOnTheSetWeekday) {
    auto thursday = [](TSchedFunc& t) { t.DayOfWeek = 4; };
    auto sunday = [](TSchedFunc& t) { t.DayOfWeek = 0; };
    auto fortnight = [](TSchedFunc& t) {
        t.DayOfWeek = 4;
        t.Time4 = 2;
    };
    Check({
        {"never ran, the weekday", Rule(ruleWeeks, 0, thursday), kNow, true},
        {"never ran, another weekday", Rule(ruleWeeks, 0, sunday), kNow, false},
        {"Sunday on a Sunday", Rule(ruleWeeks, 0, sunday), At(2024, 3, 3, 0, 0, 5), true},
        {"no weekday chosen", Rule(ruleWeeks, 0, [](TSchedFunc& t) { t.DayOfWeek = -1; }), kNow, false},
        {"a week ago, late in the day", Rule(ruleWeeks, At(2024, 2, 22, 23, 0), thursday), kNow, true},
        {"six days ago", Rule(ruleWeeks, At(2024, 2, 23), thursday), kNow, false},
        {"ran today", Rule(ruleWeeks, At(2024, 2, 29, 0, 0, 5), thursday), kNow, false},
        {"every 2 weeks, one ago", Rule(ruleWeeks, At(2024, 2, 22), fortnight), kNow, false},
        {"every 2 weeks, two ago", Rule(ruleWeeks, At(2024, 2, 15, 23, 59), fortnight), kNow, true},
    });
}

// A monthly task is due on DayOfMonth once Time5 calendar months have passed since the month of
// its last run, whatever day that run fell on. From 31 or 29 January, 29 February is due; from 1
// February it is not. A day the month lacks falls on its last day: 31 and 30 land on the leap day,
// 29 lands on 28 February 2023, and 31 lands on 30 April, but in May the 31st waits for 31 May.
// Twelve months from February 2023 reach February 2024; thirteen do not yet.
TEST(Rules, MonthsCountCalendarMonthsOnTheSetDay) {
    auto make = [](TDateTime last, int d, int every = 1) {
        TSchedFunc t = Rule(ruleMonths, last);
        t.DayOfMonth = d;
        t.Time5 = every;
        return t;
    };
    Check({
        {"never ran, the day", make(0, 29), kNow, true},
        {"never ran, another day", make(0, 28), kNow, false},
        {"a month ago", make(At(2024, 1, 29, 23, 0), 29), kNow, true},
        {"this month", make(At(2024, 2, 1), 29), kNow, false},
        {"from the 31st of January", make(At(2024, 1, 31), 29), kNow, true},
        {"31st falls on the leap day", make(At(2024, 1, 31), 31), kNow, true},
        {"30th falls on the leap day", make(At(2024, 1, 30), 30), kNow, true},
        {"29th falls on the 28th without leap day", make(At(2023, 1, 29), 29), At(2023, 2, 28, 0, 0, 5), true},
        {"31st on the 30th of April", make(At(2024, 3, 31), 31), At(2024, 4, 30, 12, 0), true},
        {"31st not on the 30th of May", make(At(2024, 4, 30), 31), At(2024, 5, 30, 12, 0), false},
        {"31st on the 31st of May", make(At(2024, 4, 30), 31), At(2024, 5, 31, 12, 0), true},
        {"year end", make(At(2023, 12, 31), 31), At(2024, 1, 31), true},
        {"every 12, twelve ago", make(At(2023, 2, 28), 29, 12), kNow, true},
        {"every 13, twelve ago", make(At(2023, 2, 28), 29, 13), kNow, false},
        {"last run in the future", make(At(2024, 3, 29), 29), kNow, true},
    });
}

// An on-date task is due only within the OnDateHour:OnDateMin minute of OnDate's date; OnDate's
// own time part is ignored. A run already made inside that minute stops it, but a run on the day
// before does not. The same day a year later is another date and is not due.
TEST(Rules, OnADateOnceInItsMinute) {
    auto on = [](TDateTime onDate, TDateTime last) {
        TSchedFunc t = Rule(ruleOnDate, last);
        t.OnDate = onDate;
        t.OnDateHour = 10;
        t.OnDateMin = 0;
        return t;
    };
    const TDateTime leapDay = At(2024, 2, 29);
    Check({
        {"never ran", on(leapDay, 0), kNow, true},
        {"time part of the date plays no part", on(At(2024, 2, 29, 15, 0), 0), kNow, true},
        {"ran in the minute", on(leapDay, At(2024, 2, 29, 10, 0, 5)), kNow, false},
        {"ran the day before", on(leapDay, At(2024, 2, 28, 10, 0)), kNow, true},
        {"next minute", on(leapDay, 0), At(2024, 2, 29, 10, 1), false},
        {"another date", on(leapDay, 0), At(2024, 3, 1, 10, 0), false},
        {"a year later", on(leapDay, At(2024, 2, 29, 10, 0)), At(2025, 2, 28, 10, 0), false},
        {"last run in the future", on(leapDay, At(2024, 3, 5)), kNow, true},
    });
}

// A free-space task is due when free bytes fall below MB megabytes of 1,048,576 bytes each: 1024
// MB against exactly 1 GiB is not below, one byte less is. A query result of -1 is a failure and
// never makes the task due. After a run the rule rests: nine minutes later it is not due, ten
// minutes later it is, and a last run in the future does not hold it back.
TEST(Rules, FreeSpaceBelowTheThresholdWithARest) {
    auto space = [](TDateTime last, int mb) {
        TSchedFunc t = Rule(ruleFreeSpace, last);
        t.MB = mb;
        return t;
    };
    const double minute = 1.0 / 1440;
    Check({
        {"1 GiB free, 2048 MB wanted", space(0, 2048), kNow, true, kGiB},
        {"10 GiB free, 200 MB wanted", space(0, 200), kNow, false, 10 * kGiB},
        {"exactly the threshold", space(0, 1024), kNow, false, kGiB},
        {"a byte less", space(0, 1024), kNow, true, kGiB - 1},
        {"failed query is not low space", space(0, 1000000000), kNow, false, -1},
        {"nine minutes after a run", space(kNow - 9 * minute, 2048), kNow, false, kGiB},
        {"ten minutes after a run", space(kNow - 10 * minute, 2048), kNow, true, kGiB},
        {"last run in the future", space(kNow + 1, 2048), kNow, true, kGiB},
    });
}

// DiskFreeBytes gives a positive count for kFreeSpaceDrive and -1 for the path on Q: here.
TEST(Rules, DiskFreeBytesOfTheSandboxDriveAndOfNoDrive) {
    EXPECT_GT(DiskFreeBytes(kFreeSpaceDrive), 0);
    EXPECT_EQ(DiskFreeBytes(L"Q:\\no\\such\\"), -1);
}
