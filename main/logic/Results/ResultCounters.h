#pragma once
// The result page's counters and the statistics page's four bars, worked out
// from the rows of the result list and the scanned drives.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kvn::results {

// What the counters need of one row of the result list.
struct TCounterRow {
    bool Hidden = false;      // hidden by the filter
    bool HasRecord = true;    // carries its finding
    std::uint64_t Size = 0;
    int Safety = 0;           // 0 safe, 1 warning, 2 critical
};

struct TBar {
    bool Visible = true;
    std::int64_t Max = 0;
    std::int64_t Position = 0;
};

struct TResultCounters {
    std::uint64_t Found = 0;     // rows not hidden
    std::uint64_t Wasting = 0;   // their total size
    std::int64_t DiskTotal = 0;  // total size of the scanned drives
    // Bars 1 to 4. Junk files and broken shortcuts show only bar 2 (the
    // findings' share of the drives); the other tools all four (bar 1 the
    // findings against the drives, bars 2 to 4 the safe, warning and
    // critical shares of the findings).
    TBar Bars[4];
    bool OneBar = false;         // labProgress2 then reads "sSafeToDeleteOfTotalSpace"
};

// Size of a drive root ("C:\"); -1 when it does not answer.
using TDiskSizeFunction = std::function<std::int64_t(const std::wstring& root)>;

// Total size of the drives the scan paths lie on: each drive letter once,
// network paths and empty rows left out, and drives that do not answer
// (removed, empty) skipped instead of counted as -1.
std::int64_t ScannedDisksTotal(const std::vector<std::wstring>& scanPaths, const TDiskSizeFunction& diskSize);

// The result page's count line: the findings shown, and while a filter
// hides some, that a filter is on and how many findings it hides.
std::wstring FoundText(std::uint64_t shown, std::uint64_t hidden);

// scanMode is the tool code (1 junk files, 4 broken shortcuts, ...).
TResultCounters CountResults(std::span<const TCounterRow> rows, int scanMode, std::int64_t diskTotal);

} // namespace kvn::results
