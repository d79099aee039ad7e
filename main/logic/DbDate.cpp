#include "logic/DbDate.h"

#include <cmath>
#include <cstdio>

namespace kvn::db {

namespace {
constexpr long long kSecondsPerDay = 86400;
// Civil date <-> day number counted from 1970-01-01 (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

bool ValidDate(int y, int m, int d) {
    if (y < 1601 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    int dy, dm, dd;
    CivilFromDays(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)), dy, dm, dd);
    return dd == d && dm == m;
}
} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays;
    const double time = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    // Before the epoch the whole days count down while the time still counts up.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    TDateTime v = EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    const double ms = st.wMilliseconds / (kSecondsPerDay * 1000.0);
    return v >= 0 ? v + ms : v - ms;
}

bool DateTimeToSystemTime(TDateTime value, SYSTEMTIME& st) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    long long days = static_cast<long long>(std::trunc(value));
    long long secs = std::llround(std::fabs(value - static_cast<double>(days)) * kSecondsPerDay);
    if (secs >= kSecondsPerDay) { secs -= kSecondsPerDay; days += value < 0 ? -1 : 1; }
    int y, m, d;
    CivilFromDays(days + kEpochDays, y, m, d);
    if (y < 1601 || y > 9999) return false;
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(((days + kEpochDays) % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    st.wHour = static_cast<WORD>(secs / 3600);
    st.wMinute = static_cast<WORD>(secs / 60 % 60);
    st.wSecond = static_cast<WORD>(secs % 60);
    return true;
}

TDateTime NowDateTime() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return SystemTimeToDateTime(st);
}

TDateTime TodayDate() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay);
}

std::wstring DateToStored(TDateTime value) {
    SYSTEMTIME st;
    if (!DateTimeToSystemTime(value, st)) return {};
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                  st.wSecond);
    return buf;
}

std::optional<TDateTime> DateFromStored(std::wstring_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS"; a bare "YYYY-MM-DD" is midnight.
    auto number = [&](size_t at, size_t len, int& out) {
        out = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (text[i] < L'0' || text[i] > L'9') return false;
            out = out * 10 + (text[i] - L'0');
        }
        return true;
    };
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!number(0, 4, y) || text[4] != L'-' || !number(5, 2, mo) || text[7] != L'-' || !number(8, 2, d))
        return std::nullopt;
    if (text.size() == 19 && (text[10] != L' ' || !number(11, 2, h) || text[13] != L':' || !number(14, 2, mi) ||
                              text[16] != L':' || !number(17, 2, s)))
        return std::nullopt;
    if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return EncodeDateTime(y, mo, d, h, mi, s);
}

std::wstring DateDisplayText(TDateTime value) {
    SYSTEMTIME st;
    if (!DateTimeToSystemTime(value, st)) return {};
    wchar_t date[128] = {}, time[128] = {};
    if (!::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128)) return DateToStored(value);
    std::wstring text = date;
    if (st.wHour || st.wMinute || st.wSecond) {
        if (!::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128)) return DateToStored(value);
        text += L' ';
        text += time;
    }
    return text;
}

} // namespace kvn::db
