/*
 * Converts between calendar fields and the day-count value with proleptic Gregorian arithmetic. A
 * date becomes a day number counted from 0001-01-01. The value is that number minus the epoch's,
 * with the time of day added as a fraction. Decoding reverses this by splitting the day number
 * into 400-year, 100-year, 4-year and 1-year blocks.
 */
#include "core/DateTime.h"

#include <cmath>
#include <cstdint>

namespace kv {
namespace {
constexpr int64_t kMsecPerDay = 86'400'000;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 0001-01-01 (proleptic Gregorian) to the given date.
int64_t DayNumber(int y, int m, int d) {
    int64_t n = d - 1;
    for (int i = 1; i < m; ++i) n += DaysInMonth(y, i);
    int64_t py = y - 1;
    // Each earlier year adds 365 days plus its leap days: every 4th year, less every 100th, plus
    // every 400th. For 0002-01-01, py is 1 and the result is 365.
    return n + py * 365 + py / 4 - py / 100 + py / 400;
}

const int64_t kEpochDay = DayNumber(1899, 12, 30);

void DateFromDayNumber(int64_t n, int& y, int& m, int& d) {
    // 400-year cycles of 146097 days, then centuries, 4-year blocks, years.
    int64_t c400 = n / 146097; n %= 146097;
    // Only n = 146096, the last day of a 400-year cycle, gives 4 centuries. Capping at 3 keeps
    // that day in the fourth century, where it ends as day 366 of year 400. The cap on c1 below
    // does the same for the leap day closing a 4-year block.
    int64_t c100 = n / 36524; if (c100 == 4) c100 = 3; n -= c100 * 36524;
    int64_t c4 = n / 1461; n %= 1461;
    int64_t c1 = n / 365; if (c1 == 4) c1 = 3; n -= c1 * 365;
    y = static_cast<int>(c400 * 400 + c100 * 100 + c4 * 4 + c1 + 1);
    m = 1;
    while (n >= DaysInMonth(y, m)) n -= DaysInMonth(y, m++);
    d = static_cast<int>(n) + 1;
}
} // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec,
                       TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    double days = static_cast<double>(DayNumber(year, month, day) - kEpochDay);
    double time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / kMsecPerDay;
    // Before the epoch the time is subtracted so the fraction still counts forward from midnight.
    // For 1899-12-28 18:00, days is -2 and time is 0.75, giving -2.75.
    out = days >= 0 ? days + time : days - time;
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    TDateTime v = 0;
    return TryEncodeDateTime(year, month, day, hour, minute, second, msec, v) ? v : 0;
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

bool DateTimeToSystemTime(TDateTime value, SYSTEMTIME& out) {
    // The magnitude bound keeps the conversion to 64-bit integers well within range. The real year
    // range is checked once the day number is formed.
    if (!std::isfinite(value) || std::fabs(value) > 3'000'000.0) return false;
    double whole = std::trunc(value);
    int64_t day = static_cast<int64_t>(whole);
    // The fraction is taken as an absolute value because negative values carry the time with the
    // day's sign. For -2.75, whole is -2 and 0.75 of a day gives 64,800,000 ms, which is 18:00.
    int64_t ms = std::llround(std::fabs(value - whole) * kMsecPerDay);
    if (ms >= kMsecPerDay) {   // rounding reached the next midnight
        ms -= kMsecPerDay;
        ++day;
    }
    int64_t n = day + kEpochDay;
    // n counts days from 0001-01-01, so a value below 0 lies before year 1, and DayNumber(10000,
    // 1, 1) would be year 10000.
    if (n < 0 || n >= DayNumber(10000, 1, 1)) return false;
    int y, m, d;
    DateFromDayNumber(n, y, m, d);
    out.wYear = static_cast<WORD>(y);
    out.wMonth = static_cast<WORD>(m);
    out.wDay = static_cast<WORD>(d);
    out.wDayOfWeek = static_cast<WORD>((n + 1) % 7);   // 0001-01-01 was a Monday
    out.wHour = static_cast<WORD>(ms / 3'600'000);
    out.wMinute = static_cast<WORD>(ms / 60'000 % 60);
    out.wSecond = static_cast<WORD>(ms / 1000 % 60);
    out.wMilliseconds = static_cast<WORD>(ms % 1000);
    return true;
}

} // namespace kv
