/*
 * Checks the date helpers: a TDateTime counts days from 1899-12-30 with the time of day as a
 * fraction, so 2000-01-01 is 36526. It is stored as "YYYY-MM-DD hh:mm:ss" in whole seconds, and
 * dates before 1601 have no stored form. The tests also convert it to and from SYSTEMTIME and
 * format it for display.
 */
#include <gtest/gtest.h>

#include "logic/DbDate.h"

using namespace kvn::db;

TEST(DbDate, StoredFormRoundTrips) {
    struct Case { int y, mo, d, h, mi, s; const wchar_t* stored; };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, L"1899-12-30 00:00:00"},
        {2000, 1, 1, 0, 0, 0, L"2000-01-01 00:00:00"},
        {2024, 2, 29, 23, 59, 59, L"2024-02-29 23:59:59"},
        {1601, 1, 1, 12, 30, 5, L"1601-01-01 12:30:05"},
        {9999, 12, 31, 23, 59, 59, L"9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        const TDateTime v = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(DateToStored(v), c.stored);
        auto back = DateFromStored(c.stored);
        ASSERT_TRUE(back.has_value()) << c.stored;
        EXPECT_EQ(DateToStored(*back), c.stored);
        EXPECT_NEAR(*back, v, 1e-9) << c.stored;
    }
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDateTime(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);   // before the epoch the time still counts up
    EXPECT_EQ(DateToStored(-1.25), L"1899-12-29 06:00:00");
    // Whole seconds: 23:59:59.9 rounds into the next day.
    EXPECT_EQ(DateToStored(EncodeDateTime(2023, 12, 31, 23, 59, 59) + 0.9 / 86400), L"2024-01-01 00:00:00");
    // A stored text of a date alone reads as midnight of that day.
    EXPECT_EQ(*DateFromStored(L"2024-03-05"), EncodeDateTime(2024, 3, 5));
}

TEST(DbDate, MalformedStoredTextsAreRefused) {
    // Refused: an empty text, days a month lacks, February 29 outside a leap year, unpadded parts,
    // a T separator, hour 24, minute 60, a year before 1601 and non-digits.
    for (const wchar_t* text : {L"", L"2024-02-30 00:00:00", L"2023-02-29", L"2024-1-01", L"2024-01-01T00:00:00",
                                L"2024-01-01 24:00:00", L"2024-01-01 00:60:00", L"1600-12-31", L"20x4-01-01"})
        EXPECT_FALSE(DateFromStored(text).has_value()) << text;
    // A date outside the range has an empty stored form rather than a wrong one.
    EXPECT_EQ(DateToStored(EncodeDateTime(1600, 12, 31)), L"");
}

TEST(DbDate, SystemTimeKeepsTheCalendar) {
    SYSTEMTIME st{};
    ASSERT_TRUE(DateTimeToSystemTime(EncodeDateTime(2024, 3, 5, 14, 7, 9), st));
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 5);
    EXPECT_EQ(st.wDayOfWeek, 2);   // a Tuesday
    EXPECT_EQ(st.wHour, 14);
    EXPECT_EQ(st.wMinute, 7);
    EXPECT_EQ(st.wSecond, 9);
    EXPECT_EQ(SystemTimeToDateTime(st), EncodeDateTime(2024, 3, 5, 14, 7, 9));
}

TEST(DbDate, DisplayTextIsTheLocaleDateWithTimeUnlessMidnight) {
    const std::wstring day = DateDisplayText(EncodeDateTime(2024, 3, 5));
    const std::wstring moment = DateDisplayText(EncodeDateTime(2024, 3, 5, 14, 7, 9));
    const std::wstring next = DateDisplayText(EncodeDateTime(2024, 3, 5, 14, 7, 10));
    EXPECT_NE(day.find(L"2024"), std::wstring::npos) << day;
    // A midnight date shows no time, so no colon appears.
    EXPECT_EQ(day.find(L':'), std::wstring::npos) << day;
    ASSERT_GT(moment.size(), day.size() + 1);
    // A time of day is added after the same date text and a single blank.
    EXPECT_EQ(moment.substr(0, day.size() + 1), day + L" ") << moment;
    EXPECT_NE(moment.find(L"07"), std::wstring::npos) << moment;
    EXPECT_NE(moment, next);   // uploads a second apart stay distinguishable
    // A date outside the range has an empty display text.
    EXPECT_EQ(DateDisplayText(EncodeDateTime(1500, 1, 1)), L"");
}
