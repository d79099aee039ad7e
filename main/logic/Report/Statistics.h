#pragma once
// What the cleaning tools removed (six slots of items and bytes, for this run
// and for all time) and what the configuration tools changed (the activity
// log), kept by the main window for the report it offers at close.
#include <cstdint>
#include <string>
#include <vector>

#include "logic/Settings.h"

namespace kvn::report {

// Slots: 1 junk files and every tool not named below, 2 large files, 3 old
// files, 4 duplicate files, 5 folder cleaner (and registry), 6 privacy
// cleaner (kept and stored, not reported).
inline constexpr int kReportedSlots = 5;
// The slot a removal from the result list counts in, by the tool code.
int StatisticsSlot(int scanMode);

class TStatistics {
public:
    // All-time totals from kv.ini; the run starts at 0 with an empty log.
    void LoadTotals(const std::wstring& settingsPath);
    // Writes the all-time totals back (64-bit decimals under the old keys).
    bool SaveTotals(const std::wstring& settingsPath) const;

    // Slot 1 to 6 (others are ignored): adds to the run and the totals and
    // marks the report as pending. Adding nothing changes nothing.
    void Add(int slot, std::int64_t items, std::int64_t bytes);
    void AddLogLine(std::wstring line);

    // Something was counted or logged since the start or the last offer.
    bool ActivityPending() const { return pending_; }
    void ClearActivityPending() { pending_ = false; }

    const TStatisticsTotals& Run() const { return run_; }
    const TStatisticsTotals& Total() const { return total_; }
    const std::vector<std::wstring>& Log() const { return log_; }

private:
    TStatisticsTotals run_, total_;
    std::vector<std::wstring> log_;
    bool pending_ = false;
};

} // namespace kvn::report
