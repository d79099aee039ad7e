#pragma once
// Date-times as text: the ISO form kvsched.ini is written in, the user's
// regional form older files and the date box use, and the calendar parts
// the trigger rules compare.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace kvsched {

using kv::TDateTime;

// "2024-02-29 22:05:00", or "2024-02-29" when the time is exactly midnight.
// Empty for a value outside the years 1-9999.
std::wstring FormatIsoDateTime(TDateTime value);
// "YYYY-MM-DD", optionally followed by a blank or "T" and "hh:mm" or
// "hh:mm:ss"; nothing else around it. nullopt for anything else or an
// impossible date or time.
std::optional<TDateTime> ParseIsoDateTime(std::wstring_view text);

// The parts of the user's regional settings a date-time text is read with.
struct TLocaleDateFormat {
    std::wstring shortDate = L"M/d/yyyy";   // the order of d, M and y is what counts
    std::wstring am = L"AM", pm = L"PM";
};
TLocaleDateFormat UserDateFormat();

// A date in the short-date order (day, month and year as numbers, any
// separators; a missing year is the current one; two-digit years fall in
// 1950-2049), optionally followed by "h:mm[:ss]" with an AM or PM
// designator. nullopt when the text is not such a date-time.
std::optional<TDateTime> ParseLocaleDateTime(std::wstring_view text, const TLocaleDateFormat& format);
// The ISO form first, then the regional one.
std::optional<TDateTime> ParseStoredDateTime(std::wstring_view text, const TLocaleDateFormat& format);

// The date part as the user's short date ("2/29/2024"); empty outside 1-9999.
std::wstring FormatShortDate(TDateTime value);

// Calendar parts of a date-time; nullopt outside the years 1-9999.
struct TDateParts {
    int year, month, day;     // 1-based
    int hour, minute;
    int dayOfWeek;            // 0 = Sunday .. 6 = Saturday
    long long dayNumber;      // whole days since 1899-12-30
};
std::optional<TDateParts> DateParts(TDateTime value);
int DaysInMonth(int year, int month);

// The local date and time now.
TDateTime LocalNow();

} // namespace kvsched
