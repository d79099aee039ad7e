// Date-times as kvsched.ini and older files hold them.
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "scheduler/core/DateText.h"

using namespace kvsched;

// The ISO form drops the time when it is exactly midnight, and day 0 is 30 December 1899. A value
// too large for a calendar date formats as an empty text.
TEST(DateText, IsoFormLeavesMidnightOut) {
    EXPECT_EQ(FormatIsoDateTime(kv::EncodeDateTime(2024, 2, 29, 22, 5, 7)), L"2024-02-29 22:05:07");
    EXPECT_EQ(FormatIsoDateTime(kv::EncodeDateTime(2024, 2, 29)), L"2024-02-29");
    EXPECT_EQ(FormatIsoDateTime(0), L"1899-12-30");
    EXPECT_EQ(FormatIsoDateTime(1e12), L"");
}

// Reading needs a two-digit month and day and accepts a blank or a T before the time. Seconds may
// be left out. It rejects an impossible date such as 29 February 2023, an hour of 24, and any text
// left over, even one trailing blank.
TEST(DateText, IsoReading) {
    struct Case {
        const wchar_t* text;
        TDateTime expected;   // -1: not a date
    } cases[] = {
        {L"2024-02-29", kv::EncodeDateTime(2024, 2, 29)},
        {L"2024-02-29 22:05:07", kv::EncodeDateTime(2024, 2, 29, 22, 5, 7)},
        {L"2024-02-29T22:05", kv::EncodeDateTime(2024, 2, 29, 22, 5)},
        {L"1899-12-30", 0},
        {L"2023-02-29", -1},
        {L"2024-02-29 24:00:00", -1},
        {L"2024-2-29", -1},
        {L"2024-02-29 22:05:07x", -1},
        {L"2024-02-29 ", -1},
        {L"", -1},
    };
    // The parse gives an optional. An expected -1 means it must be empty; otherwise it must hold
    // exactly the encoded value.
    for (const Case& c : cases) {
        auto v = ParseIsoDateTime(c.text);
        if (c.expected < 0) {
            EXPECT_FALSE(v) << kv::WideToAnsi(c.text);
        } else {
            ASSERT_TRUE(v) << kv::WideToAnsi(c.text);
            EXPECT_EQ(*v, c.expected) << kv::WideToAnsi(c.text);
        }
    }
}

// Each pattern sets the order of day, month and year, so US text with the day first fails because
// 29 is no month. Twelve-hour times read 12 AM as midnight and 12 PM as noon, and an hour over 12
// with PM fails, as does an hour with no minutes. The two-digit year 24 reads as 2024 and 99 as
// 1999. A month-name pattern does not take digits for the month, and a six-digit year fails.
TEST(DateText, RegionalReadingFollowsThePatternsOrder) {
    const TLocaleDateFormat us{L"M/d/yyyy", L"AM", L"PM"}, gb{L"dd/MM/yyyy", L"am", L"pm"},
        de{L"dd.MM.yyyy", L"", L""}, ymd{L"yyyy/MM/dd", L"", L""},
        named{L"dd MMMM yyyy", L"", L""};
    struct Case {
        const TLocaleDateFormat* format;
        const wchar_t* text;
        TDateTime expected;
    } cases[] = {
        {&us, L"2/29/2024", kv::EncodeDateTime(2024, 2, 29)},
        {&us, L"2/29/2024 10:05:00 PM", kv::EncodeDateTime(2024, 2, 29, 22, 5)},
        {&us, L"2/29/2024 12:00:00 AM", kv::EncodeDateTime(2024, 2, 29, 0, 0)},
        {&us, L"2/29/2024 12:30 PM", kv::EncodeDateTime(2024, 2, 29, 12, 30)},
        {&us, L"12/30/1899", 0},
        {&us, L"29/2/2024", -1},
        {&us, L"2/29/2024 13:00:00 PM", -1},
        {&us, L"2/29/2024 10:05:00 XM", -1},
        {&us, L"2/29/2024 10", -1},
        {&gb, L"29/02/2024 22:05:00", kv::EncodeDateTime(2024, 2, 29, 22, 5)},
        {&gb, L"29/02/24", kv::EncodeDateTime(2024, 2, 29)},
        {&gb, L"31/12/99", kv::EncodeDateTime(1999, 12, 31)},
        {&de, L"29.02.2024 22:05:00", kv::EncodeDateTime(2024, 2, 29, 22, 5)},
        {&de, L"29.02.2023", -1},
        {&ymd, L"2024/02/29 22:05:00", kv::EncodeDateTime(2024, 2, 29, 22, 5)},
        {&named, L"29 02 2024", -1},
        {&us, L"", -1},
        {&us, L"1/1/123456", -1},
    };
    for (const Case& c : cases) {
        auto v = ParseLocaleDateTime(c.text, *c.format);
        if (c.expected < 0) {
            EXPECT_FALSE(v) << kv::WideToAnsi(c.text);
        } else {
            ASSERT_TRUE(v) << kv::WideToAnsi(c.text);
            EXPECT_EQ(*v, c.expected) << kv::WideToAnsi(c.text);
        }
    }
}

// ISO is tried before the regional pattern. 2024-02-03 reads as 3 February, although the
// yyyy-dd-MM pattern would make it 2 March. Only 2024-13-02, which has no month 13 in ISO, falls
// back to the pattern and gives 13 February.
TEST(DateText, StoredFormIsoFirst) {
    // A regional pattern that reads the ISO text the other way round.
    const TLocaleDateFormat ydm{L"yyyy-dd-MM", L"", L""};
    EXPECT_EQ(*ParseStoredDateTime(L"2024-02-03", ydm), kv::EncodeDateTime(2024, 2, 3));
    EXPECT_EQ(*ParseStoredDateTime(L"2024-13-02", ydm), kv::EncodeDateTime(2024, 2, 13));
}

// dayOfWeek counts from Sunday as 0, so Thursday is 4, and dayNumber equals the value of midnight
// of that date. A value beyond the calendar gives no parts. DaysInMonth follows the Gregorian leap
// rules: 2100 is not a leap year, 2000 is.
TEST(DateText, PartsOfADate) {
    auto p = DateParts(kv::EncodeDateTime(2024, 2, 29, 22, 5, 59));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, 2024);
    EXPECT_EQ(p->month, 2);
    EXPECT_EQ(p->day, 29);
    EXPECT_EQ(p->hour, 22);
    EXPECT_EQ(p->minute, 5);
    EXPECT_EQ(p->dayOfWeek, 4) << "Thursday";
    EXPECT_EQ(p->dayNumber, static_cast<long long>(kv::EncodeDateTime(2024, 2, 29)));
    EXPECT_FALSE(DateParts(1e12));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

// The short date is written in the user's regional form, which depends on the machine. The test
// therefore checks that it reads back through that same form to the same day, not that it matches
// a fixed text.
TEST(DateText, ShortDateReadsBackInTheUsersForm) {
    const TDateTime day = kv::EncodeDateTime(2024, 2, 29);
    std::wstring text = FormatShortDate(day);
    ASSERT_FALSE(text.empty());
    auto back = ParseLocaleDateTime(text, UserDateFormat());
    ASSERT_TRUE(back) << kv::WideToAnsi(text);
    EXPECT_EQ(*back, day);
}
