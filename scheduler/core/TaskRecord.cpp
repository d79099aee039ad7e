/*
 * Loads and saves the scheduler's task records, one INI section per task and one key per field.
 * LoadTask starts from DefaultTask and overwrites a field only when its stored text parses and
 * lies in the field's range, so a bad key leaves that field at its default and never fails the
 * whole load. SaveTask writes every key and reports whether all writes succeeded, while
 * SaveLastRun rewrites the single LastRun key. Dates are written through DateText in the ISO form
 * and read back through ParseStoredDateTime with the caller's regional format.
 */
#include "scheduler/core/TaskRecord.h"

#include <optional>

#include "core/Strings.h"
#include "logic/Settings.h"

namespace kvsched {

namespace {

// The range test runs on the parsed long long before narrowing, so a text such as "5000000000" is
// rejected instead of wrapping into an int32_t; the value is trimmed first, so " 12 " parses as
// 12.
std::optional<int32_t> ReadNumber(const std::wstring& path, const std::wstring& section, const wchar_t* key,
                                  TFieldRange range) {
    std::optional<long long> v = kvn::ParseIniInteger(kv::Trim(kvn::ReadIniString(path, section, key, L"")));
    // Example: Hour stored as "24" fails kHourRange {0, 23} and yields nullopt, so the caller
    // keeps its default 0.
    if (!v || *v < range.min || *v > range.max) return std::nullopt;
    return static_cast<int32_t>(*v);
}

void Read(const std::wstring& path, const std::wstring& section, const wchar_t* key, TFieldRange range,
          int32_t& field) {
    // On any failure the field is left untouched, which is how every numeric key falls back to the
    // default DefaultTask put there.
    if (auto v = ReadNumber(path, section, key, range)) field = *v;
}

void ReadDate(const std::wstring& path, const std::wstring& section, const wchar_t* key,
              const TLocaleDateFormat& format, TDateTime& field) {
    std::wstring text = kvn::ReadIniString(path, section, key, L"");
    // An unparseable or missing date leaves the field as it was: OnDate keeps `now` and LastRun
    // keeps 0.
    if (auto v = ParseStoredDateTime(text, format)) field = *v;
}

bool Write(const std::wstring& path, const std::wstring& section, const wchar_t* key, std::wstring_view value) {
    return kvn::WriteIniString(path, section, key, value);
}

// Integer fields reach this overload by promotion and are stored as plain decimal text.
bool Write(const std::wstring& path, const std::wstring& section, const wchar_t* key, long long value) {
    return Write(path, section, key, std::to_wstring(value));
}

// Stored as the date of the last run or a chosen day: a value outside the
// years 1-9999 has no text, so it is stored as "never" (0).
std::wstring DateText(TDateTime value) {
    std::wstring text = FormatIsoDateTime(value);
    return text.empty() ? FormatIsoDateTime(0) : text;
}

} // namespace

void CopyAllButLastRun(const TSchedFunc& from, TSchedFunc& to) {
    // LastRun must be saved before the assignment, because `to = from` overwrites every field
    // including it.
    const TDateTime lastRun = to.LastRun;
    to = from;
    to.LastRun = lastRun;
}

// Task indices are zero-based and sections one-based; the index is not range-checked here.
std::wstring TaskSection(int task) { return L"Section" + std::to_wstring(task + 1); }

TSchedFunc DefaultTask(TDateTime now) {
    TSchedFunc r;
    r.OnDate = now;
    return r;
}

TSchedFunc LoadTask(const std::wstring& path, int task, TDateTime now, const TLocaleDateFormat& format) {
    TSchedFunc r = DefaultTask(now);
    const std::wstring section = TaskSection(task);
    // Enabled accepts any int32 value, and any nonzero value reads as true; only a missing or
    // non-numeric key keeps the default false.
    if (auto v = ReadNumber(path, section, L"Enabled", {INT32_MIN, INT32_MAX})) r.Enabled = *v != 0;
    Read(path, section, L"Intervals", kRuleRange, r.Intervals);
    Read(path, section, L"Time1", kCountRange, r.Time1);
    Read(path, section, L"Time2", kCountRange, r.Time2);
    Read(path, section, L"Time3", kCountRange, r.Time3);
    Read(path, section, L"Time4", kCountRange, r.Time4);
    Read(path, section, L"Time5", kCountRange, r.Time5);
    Read(path, section, L"Hour", kHourRange, r.Hour);
    Read(path, section, L"Min", kMinuteRange, r.Min);
    Read(path, section, L"DayOfWeek", kDayOfWeekRange, r.DayOfWeek);
    Read(path, section, L"DayOfMonth", kDayOfMonthRange, r.DayOfMonth);
    Read(path, section, L"MB", kMBRange, r.MB);
    ReadDate(path, section, L"OnDate", format, r.OnDate);
    Read(path, section, L"OnDateHour", kHourRange, r.OnDateHour);
    Read(path, section, L"OnDateMin", kMinuteRange, r.OnDateMin);
    // Parameters is taken as stored, untrimmed and unchecked; a missing key gives an empty string.
    r.Parameters = kvn::ReadIniString(path, section, L"Parameters", L"");
    ReadDate(path, section, L"LastRun", format, r.LastRun);
    return r;
}

bool SaveTask(const std::wstring& path, int task, const TSchedFunc& r) {
    const std::wstring section = TaskSection(task);
    // `&=` rather than `&&` keeps every later write running after one fails, and the result is
    // false if any single write failed.
    bool ok = true;
    // Enabled is stored as 1 or 0, which LoadTask reads back through its nonzero test.
    ok &= Write(path, section, L"Enabled", r.Enabled ? 1 : 0);
    ok &= Write(path, section, L"Intervals", r.Intervals);
    ok &= Write(path, section, L"Time1", r.Time1);
    ok &= Write(path, section, L"Time2", r.Time2);
    ok &= Write(path, section, L"Time3", r.Time3);
    ok &= Write(path, section, L"Time4", r.Time4);
    ok &= Write(path, section, L"Time5", r.Time5);
    ok &= Write(path, section, L"Hour", r.Hour);
    ok &= Write(path, section, L"Min", r.Min);
    ok &= Write(path, section, L"DayOfWeek", r.DayOfWeek);
    ok &= Write(path, section, L"DayOfMonth", r.DayOfMonth);
    ok &= Write(path, section, L"MB", r.MB);
    ok &= Write(path, section, L"OnDate", DateText(r.OnDate));
    ok &= Write(path, section, L"OnDateHour", r.OnDateHour);
    ok &= Write(path, section, L"OnDateMin", r.OnDateMin);
    ok &= Write(path, section, L"Parameters", r.Parameters);
    ok &= Write(path, section, L"LastRun", DateText(r.LastRun));
    return ok;
}

bool SaveLastRun(const std::wstring& path, int task, TDateTime lastRun) {
    return Write(path, TaskSection(task), L"LastRun", DateText(lastRun));
}

} // namespace kvsched
