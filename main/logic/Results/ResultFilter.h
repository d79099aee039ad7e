#pragma once
// The result filter: which findings of the result list stay in view, by name
// masks, a window on the last-write time, size limits and safety levels. The
// filter window fills the criteria; the page hides the rows this hides.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/DateTime.h"
#include "core/Match.h"
#include "logic/Scans/ScanFile.h"

namespace kvn::results {

struct TFilterCriteria {
    bool ByName = false;
    std::wstring Masks;                 // mask matcher text
    // Written before: only findings written before Before stay.
    bool WrittenBefore = false;
    kv::TDateTime Before = 0;           // local date and time
    // Written after: only findings written after After stay. With both
    // ticked, After before Before keeps what lies strictly between them;
    // otherwise what lies before Before or after After.
    bool WrittenAfter = false;
    kv::TDateTime After = 0;
    bool SmallerThan = false;           // only findings smaller than this stay
    uint64_t SmallerLimit = 0;
    bool LargerThan = false;            // only findings larger than this stay
    uint64_t LargerLimit = 0;
    bool KeepSafe = true, KeepWarning = true, KeepCritical = true;
};

class TResultFilter {
public:
    explicit TResultFilter(TFilterCriteria criteria);
    // Whether the finding goes out of view. `lastWriteLocal` is its
    // last-write time as a local date and time (0 when it has none).
    bool Hides(const TFile& file, kv::TDateTime lastWriteLocal) const;
    bool Hides(const TFile& file) const;   // the time converted here
    const TFilterCriteria& Criteria() const noexcept { return c_; }

private:
    TFilterCriteria c_;
    kv::TMatch names_;
};

// What the filter needs of the result list's rows.
class TFilterRows {
public:
    virtual ~TFilterRows() = default;
    virtual size_t Count() const = 0;
    virtual const TFile* File(size_t row) const = 0;   // nullptr: a row without a finding
    virtual void SetHidden(size_t row, bool hidden) = 0;
    virtual void Untick(size_t row) = 0;
};

// Marks every row again (never on top of an earlier filter): a row the
// filter hides is hidden and unticked, so no action on the ticked rows
// reaches it. The number of rows hidden. `keepGoing` is asked every few rows
// while the findings are judged; when it says no, no row has changed and the
// answer is empty.
std::optional<size_t> ApplyFilter(TFilterRows& rows, const TResultFilter& filter,
                                  const std::function<bool()>& keepGoing = {});
// Every row shown again, and every row unticked, shown or not.
void ClearFilter(TFilterRows& rows);

} // namespace kvn::results
