#pragma once
// Date-and-time values of the user lists. A value is a day count: days since
// 1899-12-30, the fraction being the time of day.
// Tables keep one canonical text form ("YYYY-MM-DD HH:MM:SS", local time,
// whole seconds); lists show and match the one display text below.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace kvn::db {

using kv::EncodeDateTime;
using kv::SystemTimeToDateTime;
using kv::TDateTime;

// Rounded to whole seconds; false for values outside the years 1601 to 9999.
bool DateTimeToSystemTime(TDateTime value, SYSTEMTIME& st);
TDateTime NowDateTime();   // local time
TDateTime TodayDate();     // local date, time 0:00

// Canonical stored form; empty for values outside the years 1601 to 9999.
std::wstring DateToStored(TDateTime value);
std::optional<TDateTime> DateFromStored(std::wstring_view text);

// The text a list shows for a date and matches rows by: the system's short
// date, then a blank and the system's time format unless the time is 0:00.
std::wstring DateDisplayText(TDateTime value);

} // namespace kvn::db
