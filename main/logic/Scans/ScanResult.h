#pragma once
// The findings of a scan as the result page shows them: rows in order, the
// counters (findings, the space they take, the shares by safety) and the
// size order of the size column.
#include <cstdint>
#include <string_view>
#include <vector>

#include "logic/Scans/ScanFile.h"

namespace kvn {

struct TResultRow {
    TFile* File = nullptr;          // a record of the result's store
    bool Checked = false;
    bool Hidden = false;            // hidden by the result filter
};

struct TResultTotals {
    size_t Shown = 0;       // rows not hidden
    uint64_t Wasting = 0;   // their sizes
    // Every row with a record, hidden ones too: all, and by safety.
    uint64_t All = 0, Safe = 0, Warning = 0, Critical = 0;
};

// Three-way size order (a duplicate group by its total): -1, 0 or 1. Equal
// sizes compare equal, so the order is a strict weak one.
int CompareBySize(const TFile& a, const TFile& b) noexcept;

class TScanResult {
public:
    TScanResult() = default;
    ~TScanResult() { Clear(); }
    TScanResult(const TScanResult&) = delete;
    TScanResult& operator=(const TScanResult&) = delete;

    // A row for a record of Files (a finding, or a duplicate group's member).
    TResultRow& AddRow(TFile& file);
    // The rows go first, then the duplicate groups, then the records.
    void Clear();
    size_t Count() const noexcept { return Rows.size(); }

    TResultTotals Totals() const;
    // Stable: rows of equal size keep their order.
    void SortBySize(bool ascending);

    TFileStore Files;              // every record the rows and groups point at
    std::vector<TFile*> Groups;    // duplicate groups, records of Files
    std::vector<TResultRow> Rows;
};

} // namespace kvn
