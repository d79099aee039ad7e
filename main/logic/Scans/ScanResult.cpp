/*
 * Keeps a scan's rows over records of its own store, and computes the page's totals and size order
 * from them.
 */
#include "logic/Scans/ScanResult.h"

#include <algorithm>

namespace kvn {

int CompareBySize(const TFile& a, const TFile& b) noexcept {
    const uint64_t x = a.SortSize(), y = b.SortSize();
    return x < y ? -1 : (x > y ? 1 : 0);
}

TResultRow& TScanResult::AddRow(TFile& file) { return Rows.emplace_back(TResultRow{&file}); }

// Rows and groups point into Files, so they go before the records are freed.
void TScanResult::Clear() {
    Rows.clear();
    Groups.clear();
    Files.Clear();
}

TResultTotals TScanResult::Totals() const {
    TResultTotals t;
    for (const TResultRow& row : Rows) {
        if (!row.File) continue;
        const uint64_t size = row.File->Size;
        // Wasting counts shown rows only, the safety shares every row; both use the record's own
        // Size, not a group's total.
        if (!row.Hidden) {
            ++t.Shown;
            t.Wasting += size;
        }
        t.All += size;
        switch (row.File->Safety) {
        case TSafety::Safe: t.Safe += size; break;
        case TSafety::Warning: t.Warning += size; break;
        case TSafety::Critical: t.Critical += size; break;
        }
    }
    return t;
}

void TScanResult::SortBySize(bool ascending) {
    // Rows without a record come before every size, as the smallest key.
    auto compare = [](const TResultRow& a, const TResultRow& b) {
        // Rows without a record act as the smallest size, so ascending puts them first and
        // descending puts them last.
        if (!a.File || !b.File) return (a.File != nullptr) - (b.File != nullptr);
        return CompareBySize(*a.File, *b.File);
    };
    std::stable_sort(Rows.begin(), Rows.end(), [&](const TResultRow& a, const TResultRow& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

} // namespace kvn
