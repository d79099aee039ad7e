#pragma once
// Removal of the findings the user ticked. Each one is read and judged again
// first: it goes only when it still holds the data the scan found and is
// still judged so. What will go is written to an undo file before anything
// is deleted; no undo file, no removal. A value finding deletes that value
// only; a class finding deletes the class key only, and only when no server
// entry of the class names a file that is there.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/Language.h"
#include "logic/Registry/RegistryScan.h"

namespace kvn::registry {

enum class RemoveOutcome {
    Removed,           // deleted now
    AlreadyGone,       // no longer there: nothing to delete
    Changed,           // the data is no longer what the scan found: kept
    NoLongerMissing,   // judged again, it no longer names a missing file (or is no longer malformed): kept
    ServerInUse,       // another server entry of the class names a file that is there: kept
    NotSaved,          // could not be written to the undo file: kept
    Failed,            // the system refused the delete: kept
    NotAsked,          // the question was not answered Yes: kept
    Stopped,           // the removal was stopped before it: kept
};

// "System Keelhaven Backups" at the root of the program's drive.
std::wstring DefaultUndoFolder();

struct RemoveOptions {
    std::wstring undoFolder = DefaultUndoFolder();   // required: no folder, no removal
    FileView view = FileView::OfThisSystem();
    kv::PathProbe* files = nullptr;   // null: the system's own (never cached here)
    // Asked once with the number of findings; anything but true removes nothing.
    std::function<bool(size_t count)> confirm;
    // Asked before each entry is judged and before each is deleted, with the
    // steps done and the steps in all; false stops the removal there: what
    // was deleted stays deleted, the rest stays. Null: never stopped.
    std::function<bool(size_t done, size_t steps)> keepGoing;
};

struct RemoveResult {
    std::vector<RemoveOutcome> outcomes;   // one per finding given, in the same order
    std::wstring undoFile;                 // written before the first delete; empty when nothing was due
    kv::TMessageText error;                // why nothing was removed, when the undo file failed
    size_t removed = 0;                    // findings whose entry this removal deleted
    // Class keys deleted (root name + "\" + path): rows not ticked that name
    // one of them are gone as well.
    std::vector<std::wstring> removedClassKeys;
    size_t Kept() const;   // outcomes other than Removed and AlreadyGone
};

RemoveResult RemoveFindings(std::span<const Finding> findings, const RemoveOptions& options);

} // namespace kvn::registry
