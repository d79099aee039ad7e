#pragma once
// The recovery page's runs over its ticked rows: every ticked row is
// restored or deleted for good, or told why not. Damaged rows are left alone
// and counted; rows whose file went leave the list together at the end.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "logic/Recovery/RecoveryStore.h"
#include "logic/Results/TickedRun.h"

namespace kvn::recovery {

// What a run needs of the page's list: the record of the row acted on, made
// when asked for, and a mark for a row found damaged.
class TRecoveryRows : public results::TTickedRows {
public:
    virtual TRecoveryFile File(size_t row) const = 0;
    virtual void MarkDamaged(size_t row) = 0;
};

struct TRecoveryRunCount {
    size_t Ticked = 0;                                   // ticked rows at the start
    size_t Done = 0;                                     // restored, or deleted for good
    size_t Damaged = 0;                                  // left alone: damaged rows
    size_t Failed = 0;                                   // the store could not act on them
    size_t Kept = 0;                                     // restore: the file at the original path was kept
    bool Stopped = false;                                // Cancel before the end: the rest were not reached
    std::wstring FirstDamaged, FirstFailed, FirstKept;   // original paths
    DWORD FirstError = ERROR_SUCCESS;                    // why FirstFailed failed
    size_t NotDone() const { return Ticked - Done; }
};

// Asked when a file stands at a row's original path: replace it?
using TAskReplace = std::function<bool(const TRecoveryFile& file)>;

TRecoveryRunCount RestoreTicked(TRecoveryStore& store, TRecoveryRows& rows, const TAskReplace& askReplace,
                                const results::TRunProgressFunction& progress = {},
                                const results::TKeepGoing& keepGoing = {});
TRecoveryRunCount ForgetTicked(TRecoveryStore& store, TRecoveryRows& rows,
                               const results::TRunProgressFunction& progress = {},
                               const results::TKeepGoing& keepGoing = {});

}   // namespace kvn::recovery
