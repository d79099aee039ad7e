/*
 * RunTickedRows walks the ticked rows once, hands each one to a handler, and deletes each row the
 * handler reports gone. RemoveTickedRows plugs the remove core into it and calls the store's
 * ConfirmMoves once at the end.
 */
#include "logic/Results/TickedRun.h"

#include "logic/Recovery/RecoveryStore.h"

namespace kvn::results {

TRunSummary RunTickedRows(TTickedRows& rows, const THandleRow& handle, const TRunProgressFunction& progress,
                          const TKeepGoing& keepGoing) {
    TRunSummary summary;
    // Total is counted before any row changes, so the percent keeps one base.
    for (size_t i = 0; i < rows.Count(); ++i)
        if (rows.IsTicked(i)) ++summary.Total;
    size_t i = 0;
    while (i < rows.Count()) {
        if (!rows.IsTicked(i)) {
            ++i;
            continue;
        }
        if (progress) {
            // With 3 of 8 done, integer division gives 37.
            const int percent = summary.Total ? static_cast<int>(summary.Done * 100 / summary.Total) : 0;
            progress(TRunProgress{i, summary.Done, summary.Total, percent});
        }
        bool gone = false;
        try {
            gone = handle(i);
        } catch (...) {
            gone = false;   // one row's failure never ends the run
        }
        // Deleting row i moves the next row into i, so the index advances only when the row stays.
        if (gone) {
            rows.Delete(i);
            ++summary.Deleted;
        } else {
            ++i;
        }
        ++summary.Done;
        // keepGoing is asked after each handled row, so the row in hand always finishes; a stop
        // after the last ticked row is not counted as Stopped.
        if (keepGoing && !keepGoing()) {
            summary.Stopped = summary.Done < summary.Total;
            break;
        }
    }
    return summary;
}

TRemoveSummary RemoveTickedRows(TFindingRows& rows, const TRemoveContext& context, TRemoveAction action,
                                const std::function<void(size_t row, const TRemoveResult&)>& onResult,
                                const TRunProgressFunction& progress, const TKeepGoing& keepGoing) {
    TRemoveSummary summary;
    static_cast<TRunSummary&>(summary) = RunTickedRows(
        rows,
        [&](size_t row) {
            const std::wstring path = rows.Path(row);
            const TRemoveResult result = RemoveScanItem(context, path, action);
            // Recording the cut path makes the keepGoing lambda end the run after this row.
            if (result.Outcome == TRemoveOutcome::ShredStopped) summary.Cut = path;
            if (onResult) onResult(row, result);
            return result.Removed();
        },
        progress,
        // A cut shred was a stop, even on the last ticked row.
        [&] { return summary.Cut.empty() && (!keepGoing || keepGoing()); });
    // Set here because a cut on the last row leaves Done equal to Total.
    if (!summary.Cut.empty()) summary.Stopped = true;
    // Called whether or not the run stopped, whenever a store is set.
    if (context.Store) context.Store->ConfirmMoves();
    return summary;
}

} // namespace kvn::results
