/*
 * Tests the kv date-time value, a double counting whole days from a zero point, with the time of
 * day as the fraction, so noon adds 0.5 and six in the evening adds 0.75. EncodeDateTime builds it
 * from fields and returns 0.0 for invalid ones. DateTimeToSystemTime converts back into a
 * SYSTEMTIME, weekday and milliseconds included, and returns false for values outside the range it
 * can represent.
 */
#include <gtest/gtest.h>

#include "core/DateTime.h"

using namespace kv;

TEST(DateTime, EncodesDaysSinceTheEpoch) {
    struct Case { int y, mo, d, h, mi, s, ms; double value; };
    // Each value is checked both ways: encoding the fields must give it, and decoding it must give
    // back year, month, day and hour.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 0, 2.0},
        {2000, 1, 1, 12, 0, 0, 0, 36526.5},
        {1899, 12, 29, 6, 0, 0, 0, -1.25},   // before the epoch the time still counts forward
        {2000, 2, 29, 18, 0, 0, 0, 36585.75},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), c.value) << c.y << "-" << c.mo;
        SYSTEMTIME st{};
        ASSERT_TRUE(DateTimeToSystemTime(c.value, st));
        EXPECT_EQ(st.wYear, c.y);
        EXPECT_EQ(st.wMonth, c.mo);
        EXPECT_EQ(st.wDay, c.d);
        EXPECT_EQ(st.wHour, c.h);
    }
}

TEST(DateTime, RejectsInvalidFields) {
    EXPECT_EQ(EncodeDateTime(1900, 2, 29), 0.0);   // not a leap year
    EXPECT_EQ(EncodeDateTime(2021, 13, 1), 0.0);
    EXPECT_EQ(EncodeDateTime(2021, 1, 1, 24, 0, 0), 0.0);
    EXPECT_EQ(EncodeDateTime(0, 1, 1), 0.0);
    SYSTEMTIME st{};
    // Both a huge value and one day past the last encodable day must return false.
    EXPECT_FALSE(DateTimeToSystemTime(1e300, st));
    EXPECT_FALSE(DateTimeToSystemTime(EncodeDateTime(9999, 12, 31) + 1, st));
}

TEST(DateTime, SystemTimeRoundTripKeepsMillisecondsAndWeekday) {
    SYSTEMTIME in{};
    in.wYear = 2023; in.wMonth = 7; in.wDay = 14; in.wHour = 23; in.wMinute = 59; in.wSecond = 59;
    in.wMilliseconds = 999;
    SYSTEMTIME out{};
    ASSERT_TRUE(DateTimeToSystemTime(SystemTimeToDateTime(in), out));
    EXPECT_EQ(out.wDay, 14);
    EXPECT_EQ(out.wHour, 23);
    EXPECT_EQ(out.wSecond, 59);
    EXPECT_EQ(out.wMilliseconds, 999);
    // SYSTEMTIME numbers weekdays from 0 for Sunday, so 5 is Friday.
    EXPECT_EQ(out.wDayOfWeek, 5);   // a Friday

    // A value a hair before midnight rounds into the next day, not to 24:00.
    ASSERT_TRUE(DateTimeToSystemTime(EncodeDateTime(2023, 12, 31) + 0.9999999999, out));
    EXPECT_EQ(out.wYear, 2024);
    EXPECT_EQ(out.wMonth, 1);
    EXPECT_EQ(out.wDay, 1);
    EXPECT_EQ(out.wHour, 0);
}
