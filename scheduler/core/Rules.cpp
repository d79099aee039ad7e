/*
 * Judges whether a task's trigger rule is met at a given moment. IsDue turns now and the last run
 * into calendar parts, then compares by rule: elapsed milliseconds for the minute and hour rules,
 * day numbers for the day, week and date rules, and a month index for the month rule. The drive is
 * reached only through the callback handed in; DiskFreeBytes is a query that can serve as that
 * callback.
 */
#include "scheduler/core/Rules.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvsched {

namespace {
constexpr long long kMsecPerMinute = 60'000;
constexpr long long kMsecPerDay = 86'400'000;

// Counts months across year ends: December 2023 and January 2024 are one apart.
long long MonthIndex(const TDateParts& p) { return static_cast<long long>(p.year) * 12 + (p.month - 1); }
} // namespace

long long DiskFreeBytes(const std::wstring& driveRoot) {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!::GetDiskFreeSpaceW(driveRoot.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return -1;
    // Free clusters times cluster size, widened before multiplying; -1 lets the free-space rule
    // treat a failed query as enough space.
    return static_cast<long long>(sectorsPerCluster) * bytesPerSector * freeClusters;
}

bool IsDue(const TSchedFunc& task, TDateTime now, const TFreeSpaceQuery& freeSpace) {
    const std::optional<TDateParts> today = DateParts(now);
    if (!today) return false;
    // The last run, unless there was none that can count.
    std::optional<TDateParts> last;
    long long sinceMs = 0;
    // A LastRun later than now, as after the clock is set back, counts as never run.
    if (task.LastRun != 0 && task.LastRun <= now) {
        last = DateParts(task.LastRun);
        // The day fraction in milliseconds, rounded: 0.5 days gives 43,200,000.
        if (last) sinceMs = std::llround((now - task.LastRun) * kMsecPerDay);
    }
    // Calendar days, not 24-hour spans: 23:00 yesterday to 01:00 today counts as 1.
    const long long days = last ? today->dayNumber - last->dayNumber : 0;
    switch (task.Intervals) {
    case ruleMinutes:
        // Strictly more: with Time1 = 5, a run exactly five minutes ago is not yet due.
        return !last || sinceMs > task.Time1 * kMsecPerMinute;
    case ruleHours:
        return !last || sinceMs > task.Time2 * 60 * kMsecPerMinute;
    case ruleDays:
        // Due only during the exact minute, so the timer must look at least once within it.
        return today->hour == task.Hour && today->minute == task.Min && (!last || days >= task.Time3);
    case ruleWeeks:
        return today->dayOfWeek == task.DayOfWeek && (!last || days >= 7LL * task.Time4);
    case ruleMonths: {
        // A DayOfMonth of 31 becomes 30 in April and 29 in February 2024.
        const int day = std::min(task.DayOfMonth, DaysInMonth(today->year, today->month));
        return today->day == day && (!last || MonthIndex(*today) - MonthIndex(*last) >= task.Time5);
    }
    case ruleOnDate: {
        const std::optional<TDateParts> on = DateParts(task.OnDate);
        return on && today->dayNumber == on->dayNumber && today->hour == task.OnDateHour &&
               today->minute == task.OnDateMin && (!last || last->dayNumber != on->dayNumber);
    }
    case ruleFreeSpace: {
        // The rest is checked first, so the drive is not queried while the task rests.
        if (last && sinceMs < kFreeSpaceRestMinutes * kMsecPerMinute) return false;
        const long long free = freeSpace ? freeSpace() : -1;
        return free >= 0 && free < static_cast<long long>(task.MB) * 1048576LL;
    }
    default:   // none, Windows start, and any unknown rule
        return false;
    }
}

} // namespace kvsched
