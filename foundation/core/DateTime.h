#pragma once
// The date-time value of both programs: days since 1899-12-30 as a double,
// the fraction being the time of day. 0 stands for "no date". Days before the
// epoch are negative while the fraction still counts forward from midnight
// (-1.25 is 1899-12-29 06:00), as the stored values have always been read.
#include <windows.h>

namespace kv {

using TDateTime = double;

// False (and out untouched) for fields outside 1-9999, a day the month does
// not have, or a time beyond 23:59:59.999.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec,
                       TDateTime& out);
// 0 for invalid fields.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int msec = 0);

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);   // 0 for an invalid SYSTEMTIME
// Rounded to the millisecond, day of week filled in; false outside years 1-9999.
bool DateTimeToSystemTime(TDateTime value, SYSTEMTIME& out);

} // namespace kv
