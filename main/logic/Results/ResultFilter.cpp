/*
 * TResultFilter checks one finding against the criteria in order: name, time window, size, then
 * safety. ApplyFilter runs it over every row through TFilterRows in two passes, and ClearFilter
 * undoes a filter.
 */
#include "logic/Results/ResultFilter.h"

#include <vector>

#include "core/GetFileInfo.h"

namespace kvn::results {

TResultFilter::TResultFilter(TFilterCriteria criteria) : c_(std::move(criteria)) {
    // Masks are loaded only when name filtering is on; otherwise names_ is never consulted.
    if (c_.ByName) names_.SetMasks(c_.Masks);
}

bool TResultFilter::Hides(const TFile& file) const {
    // A finding without a last-write time is judged at 0, which lies at or before any After of 0
    // or more, so WrittenAfter alone hides it.
    return Hides(file, file.LastWrite ? kv::FileTimeToDateTime(file.LastWrite) : 0.0);
}

bool TResultFilter::Hides(const TFile& file, kv::TDateTime d) const {
    if (c_.ByName && !names_.Matches(file.Name)) return true;
    if (c_.WrittenBefore && c_.WrittenAfter) {
        // When After is at or past Before, the closed span between them is hidden. With Before 10
        // and After 20, 15 is hidden; with After 10 and Before 20, 10 and 25 are hidden and 15
        // stays.
        if (c_.After >= c_.Before) {
            if (c_.Before <= d && d <= c_.After) return true;
        } else if (d >= c_.Before || d <= c_.After) {
            return true;
        }
    } else if (c_.WrittenBefore) {
        if (d >= c_.Before) return true;
    } else if (c_.WrittenAfter) {
        if (d <= c_.After) return true;
    }
    // Equal sizes are hidden: with SmallerLimit 100, a file of 100 bytes goes.
    if (c_.SmallerThan && file.Size >= c_.SmallerLimit) return true;
    if (c_.LargerThan && file.Size <= c_.LargerLimit) return true;
    switch (file.Safety) {
    case TSafety::Safe: return !c_.KeepSafe;
    case TSafety::Warning: return !c_.KeepWarning;
    case TSafety::Critical: return !c_.KeepCritical;
    }
    // Reached only for a safety value outside the three levels.
    return false;
}

std::optional<size_t> ApplyFilter(TFilterRows& rows, const TResultFilter& filter,
                                  const std::function<bool()>& keepGoing) {
    // Judged first, marked after: a stop while judging leaves every row as it was.
    constexpr size_t kRowsPerLook = 256;
    std::vector<bool> hides(rows.Count());
    for (size_t i = 0; i < hides.size(); ++i) {
        // keepGoing is asked at rows 0, 256, 512 and so on, before any row is marked.
        if (keepGoing && i % kRowsPerLook == 0 && !keepGoing()) return std::nullopt;
        const TFile* file = rows.File(i);
        // A row without a finding is never hidden.
        hides[i] = file && filter.Hides(*file);
    }
    size_t hidden = 0;
    for (size_t i = 0; i < hides.size(); ++i) {
        if (hides[i]) {
            rows.Untick(i);
            ++hidden;
        }
        // Every row is set, so hidden flags left by an earlier filter are cleared.
        rows.SetHidden(i, hides[i]);
    }
    return hidden;
}

void ClearFilter(TFilterRows& rows) {
    for (size_t i = 0; i < rows.Count(); ++i) {
        rows.SetHidden(i, false);
        rows.Untick(i);
    }
}

} // namespace kvn::results
