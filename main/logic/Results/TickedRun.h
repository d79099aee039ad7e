#pragma once
// Runs over the ticked rows of a list, as every removal, restore and forget
// of the result and recovery pages does: rows are walked by index, a row whose
// item was handled is deleted in place (the next row takes its index), a row
// that is kept is passed. Progress is handled x 100 / ticked at the start.
#include <cstddef>
#include <functional>
#include <string>

#include "logic/Results/RemoveCore.h"

namespace kvn::results {

// What a run needs of its list; the page implements it over its rows.
class TTickedRows {
public:
    virtual ~TTickedRows() = default;
    virtual size_t Count() const = 0;
    virtual bool IsTicked(size_t row) const = 0;
    virtual void Delete(size_t row) = 0;   // the rows after it move up by one
};

// A list of findings: each row also names its file or folder.
class TFindingRows : public TTickedRows {
public:
    virtual std::wstring Path(size_t row) const = 0;
};

struct TRunProgress {
    size_t Row = 0;       // the row about to be handled
    size_t Done = 0;      // ticked rows handled so far (removed or kept)
    size_t Total = 0;     // ticked rows at the start
    int Percent = 0;      // Done * 100 / Total
};

struct TRunSummary {
    size_t Total = 0;     // ticked at the start
    size_t Done = 0;      // handled
    size_t Deleted = 0;   // rows deleted
    bool Stopped = false; // keepGoing said no before the end
};

// Handles one ticked row; true when its item is gone and the row must go.
// An exception keeps the row and the run goes on.
using THandleRow = std::function<bool(size_t row)>;
// Before each ticked row; the page shows it and lets its window breathe.
using TRunProgressFunction = std::function<void(const TRunProgress&)>;
// Asked after each handled row: false ends the run there (Stop).
using TKeepGoing = std::function<bool()>;

TRunSummary RunTickedRows(TTickedRows& rows, const THandleRow& handle, const TRunProgressFunction& progress = {},
                          const TKeepGoing& keepGoing = {});

struct TRemoveSummary : TRunSummary {
    // The file whose shred a stop cut part way (still there and listed), or
    // empty. The run ends with it, as stopped.
    std::wstring Cut;
};

// The removal run of the result page: RemoveScanItem on every ticked row with
// one action; onResult sees each result (statistics, log). The moves into the
// store are confirmed at the end.
TRemoveSummary RemoveTickedRows(TFindingRows& rows, const TRemoveContext& context, TRemoveAction action,
                                const std::function<void(size_t row, const TRemoveResult&)>& onResult = {},
                                const TRunProgressFunction& progress = {}, const TKeepGoing& keepGoing = {});

} // namespace kvn::results
