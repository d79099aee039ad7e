/*
 * Keeps two sets of per-slot item and byte counts, one for the current run and one for all time,
 * plus a log of lines. LoadTotals reads the all-time totals and resets the run, the log and the
 * pending flag. Add and AddLogLine grow these and raise the flag, and SaveTotals writes back only
 * the totals.
 */
#include "logic/Report/Statistics.h"

namespace kvn::report {

int StatisticsSlot(int scanMode) {
    switch (scanMode) {
    // Tool codes not listed here all fall into slot 1.
    case 2: return 2;    // large files
    case 3: return 3;    // old files
    case 14: return 4;   // duplicates
    case 7: return 5;    // registry
    case 8: return 6;    // privacy
    default: return 1;   // junk files, broken shortcuts, empty folders, ...
    }
}

void TStatistics::LoadTotals(const std::wstring& settingsPath) {
    total_ = ReadStatisticsTotals(settingsPath);
    run_ = {};
    log_.clear();
    pending_ = false;
}

bool TStatistics::SaveTotals(const std::wstring& settingsPath) const {
    return WriteStatisticsTotals(settingsPath, total_);
}

void TStatistics::Add(int slot, std::int64_t items, std::int64_t bytes) {
    // An out-of-range slot or an addition of nothing returns before pending_ is set, so no report
    // is offered for it; slot 3 lands at index 2 of both arrays.
    if (slot < 1 || slot > kStatisticsSlots || (items == 0 && bytes == 0)) return;
    const size_t i = static_cast<size_t>(slot - 1);
    run_.items[i] += items;
    run_.bytes[i] += bytes;
    total_.items[i] += items;
    total_.bytes[i] += bytes;
    pending_ = true;
}

void TStatistics::AddLogLine(std::wstring line) {
    log_.push_back(std::move(line));
    pending_ = true;
}

} // namespace kvn::report
