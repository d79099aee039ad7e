#pragma once
// The trigger rules: whether a task is due now. The clock and the free-space
// query are handed in, so every rule can be judged at any moment.
#include <functional>
#include <string>

#include "scheduler/core/TaskRecord.h"

namespace kvsched {

// The drive of the free-space rule.
inline constexpr wchar_t kFreeSpaceDrive[] = L"C:\\";
// A task run by the free-space rule rests this long before it runs again.
inline constexpr long long kFreeSpaceRestMinutes = 10;

// Free bytes of the drive; -1 when the query fails.
using TFreeSpaceQuery = std::function<long long()>;
long long DiskFreeBytes(const std::wstring& driveRoot);

// Whether the timer runs the task now (its Enabled is not looked at):
//   1 more than Time1 minutes since the last run
//   2 more than Time2 hours since the last run
//   3 at Hour:Min, Time3 or more calendar days after the last run's date
//   4 on weekday DayOfWeek, 7 x Time4 or more days after the last run's date
//   5 on day DayOfMonth (the month's last day in a shorter month), Time5 or
//     more calendar months after the last run's month
//   6 never (it runs at Windows start)
//   7 at OnDateHour:OnDateMin on the date of OnDate, unless it ran that date
//   8 while the drive has fewer than MB x 1048576 bytes free (a failed query
//     is not low space), at least kFreeSpaceRestMinutes after the last run
// A LastRun of 0, after `now` or of no valid date counts as never run.
// freeSpace is asked only for rule 8.
bool IsDue(const TSchedFunc& task, TDateTime now, const TFreeSpaceQuery& freeSpace);

} // namespace kvsched
