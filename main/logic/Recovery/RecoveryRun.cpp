/*
 * Runs the recovery page's restore and delete-for-good actions over its ticked rows through
 * RunTickedRows. Both go through Run, which hands each row's record to an action and carries any
 * damage mark back to the list. The action returns true only when the row's file went, so the row
 * should leave the list.
 */
#include "logic/Recovery/RecoveryRun.h"

namespace kvn::recovery {

namespace {

// Only the first damaged row's path is kept for the message. Three damaged rows give Damaged 3 and
// the first one's path.
void Damaged(TRecoveryRunCount& count, const TRecoveryFile& file) {
    if (count.Damaged++ == 0) count.FirstDamaged = file.OriginalFileName;
}

// The error kept is the first failure's, so it always matches FirstFailed.
void Failed(TRecoveryRunCount& count, const TRecoveryFile& file, DWORD error) {
    if (count.Failed++ == 0) {
        count.FirstFailed = file.OriginalFileName;
        count.FirstError = error;
    }
}

// The run itself, with the counts every run shares.
TRecoveryRunCount Run(TRecoveryRows& rows, const std::function<bool(TRecoveryRunCount&, TRecoveryFile&)>& handle,
                      const results::TRunProgressFunction& progress, const results::TKeepGoing& keepGoing) {
    TRecoveryRunCount count;
    const results::TRunSummary summary = results::RunTickedRows(
        rows,
        [&](size_t row) {
            TRecoveryFile file = rows.File(row);
            const bool wasDamaged = file.Damaged;
            const bool gone = handle(count, file);
            // The record is a copy, so damage found by the action reaches the page only through
            // MarkDamaged. Rows that were damaged already are not marked again.
            if (file.Damaged && !wasDamaged) rows.MarkDamaged(row);
            return gone;
        },
        progress, keepGoing);
    count.Ticked = summary.Total;
    count.Stopped = summary.Stopped;
    return count;
}

}   // namespace

TRecoveryRunCount RestoreTicked(TRecoveryStore& store, TRecoveryRows& rows, const TAskReplace& askReplace,
                                const results::TRunProgressFunction& progress, const results::TKeepGoing& keepGoing) {
    return Run(
        rows,
        [&](TRecoveryRunCount& count, TRecoveryFile& file) {
            if (file.Damaged) {
                Damaged(count, file);
                return false;
            }
            TRestoreResult r = store.Restore(file);
            // Without askReplace, or when it says no, the row is counted as kept and stays in the
            // list.
            if (r.Status == TRestoreStatus::TargetExists) {
                if (!askReplace || !askReplace(file)) {
                    if (count.Kept++ == 0) count.FirstKept = file.OriginalFileName;
                    return false;
                }
                r = store.Restore(file, true);
            }
            if (r.Status == TRestoreStatus::Damaged) {
                file.Damaged = true;   // a folder or link came under its name
                Damaged(count, file);
                return false;
            }
            if (!r.Restored()) {
                Failed(count, file, r.Error);
                return false;
            }
            ++count.Done;
            // When the restore moved the file but could not delete its row, the file counts as
            // done and the row stays.
            return !r.RowKept;
        },
        progress, keepGoing);
}

TRecoveryRunCount ForgetTicked(TRecoveryStore& store, TRecoveryRows& rows,
                               const results::TRunProgressFunction& progress, const results::TKeepGoing& keepGoing) {
    return Run(
        rows,
        [&](TRecoveryRunCount& count, TRecoveryFile& file) {
            if (file.Damaged) {
                Damaged(count, file);
                return false;
            }
            DWORD error = ERROR_SUCCESS;
            if (store.Forget(file, error)) {
                ++count.Done;
                return true;
            }
            // The store answers ERROR_BAD_PATHNAME for a damaged entry, so the row is marked as
            // well as counted.
            if (error == ERROR_BAD_PATHNAME) {
                file.Damaged = true;
                Damaged(count, file);
            } else {
                Failed(count, file, error);
            }
            return false;
        },
        progress, keepGoing);
}

}   // namespace kvn::recovery
