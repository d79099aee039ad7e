/*
 * Converts between day-count values, SYSTEMTIME, the stored text "YYYY-MM-DD HH:MM:SS" and the
 * locale's display text. The stored and display forms both go through the rounding
 * DateTimeToSystemTime, so they agree to the second for the same value. DateFromStored accepts
 * only the exact stored shape, or a bare date, and rejects impossible dates and times.
 */
#include "logic/DbDate.h"

#include <cstdio>

namespace kvn::db {

namespace {
// 1601 is the first year a FILETIME can hold, and the rounding below relies on FILETIME.
bool ValidDate(int y, int m, int d) {
    TDateTime unused = 0;
    return y >= 1601 && kv::TryEncodeDateTime(y, m, d, 0, 0, 0, 0, unused);
}
} // namespace

bool DateTimeToSystemTime(TDateTime value, SYSTEMTIME& st) {
    if (!kv::DateTimeToSystemTime(value, st) || st.wYear < 1601) return false;
    // Rounding works in 100-ns FILETIME units. For 12:00:00.600, adding 400 × 10,000 gives
    // 12:00:01.000. A carry past the last day of 9999 returns false.
    if (st.wMilliseconds >= 500) {   // carry into the next second (and day, month...)
        FILETIME ft;
        if (!::SystemTimeToFileTime(&st, &ft)) return false;
        ULARGE_INTEGER u{};
        u.LowPart = ft.dwLowDateTime;
        u.HighPart = ft.dwHighDateTime;
        u.QuadPart += (1000ULL - st.wMilliseconds) * 10'000ULL;
        ft.dwLowDateTime = u.LowPart;
        ft.dwHighDateTime = u.HighPart;
        if (!::FileTimeToSystemTime(&ft, &st) || st.wYear > 9999) return false;
    }
    st.wMilliseconds = 0;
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
        // Only ASCII digits are taken: no sign and no blanks.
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
    // TryEncodeDateTime rejects dates such as 31 April. A leap second (60) is rejected as well.
    if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return EncodeDateTime(y, mo, d, h, mi, s);
}

std::wstring DateDisplayText(TDateTime value) {
    SYSTEMTIME st;
    if (!DateTimeToSystemTime(value, st)) return {};
    wchar_t date[128] = {}, time[128] = {};
    // If the locale formatting fails, the stored form is shown instead.
    if (!::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128)) return DateToStored(value);
    std::wstring text = date;
    // The time is left out only at exactly 0:00:00.
    if (st.wHour || st.wMinute || st.wSecond) {
        if (!::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128)) return DateToStored(value);
        text += L' ';
        text += time;
    }
    return text;
}

} // namespace kvn::db
