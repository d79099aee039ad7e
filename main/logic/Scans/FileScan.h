#pragma once
// The scan runner: walks the scan roots with the folder walk, asks the
// classifier about every file and collects the findings. The page hangs its
// job pump on KeepGoing (Stop answers false) and copies CurrentPath into the
// scan page from its 50 ms timer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/TreeSearchEngine.h"
#include "logic/Notice.h"
#include "logic/Scans/Classify.h"
#include "logic/Scans/DuplicateGroups.h"
#include "logic/Scans/ScanResult.h"

namespace kvn {

struct TScanCallbacks {
    // Asked after every file and at every folder; false ends the scan.
    std::function<bool()> KeepGoing;
    // The folder now being scanned, each time it changes.
    std::function<void(const std::wstring& folder)> CurrentPath;
    // Each finding, right after its row was added.
    std::function<void(const TResultRow& row)> Found;
    // The duplicate finder's walks are over: it now keeps the names met more
    // than once (its post-pass), however the walks ended.
    std::function<void()> Selecting;
};

struct TScanSummary {
    bool Ran = false;          // false: a scan was already running, nothing was done
    bool Stopped = false;      // KeepGoing said no: the rows are those found so far
    bool Failed = false;       // an error ended the walks early
    uint64_t EntriesMet = 0;   // files looked at (the empty-folder scan: folders found)
};

class TFileScanner {
public:
    bool Busy() const noexcept { return busy_; }

    // Clears `result`, then walks each root in order (recursively), adding a
    // row for every finding. A second call while one runs does nothing.
    TScanSummary Run(const std::vector<std::wstring>& roots, const TFileClassifier& classifier,
                     const TScanCallbacks& callbacks, TScanResult& result);

    // The duplicate finder: clears `result`, hands every file below the roots
    // to `grouper`, then keeps its groups (result.Groups, in group order)
    // with every file of them rated. The rows stay empty: the group view
    // fills them.
    TScanSummary RunDuplicates(const std::vector<std::wstring>& roots, TDuplicateGrouper& grouper,
                               const TSafetyRules& rules, const TScanCallbacks& callbacks, TScanResult& result);

    // The empty-folder scan: clears `result`, then adds a row for every folder
    // found empty below the roots (FindEmptyFolders), its record named by the
    // folder alone and rated safe, or critical in a protected folder.
    TScanSummary RunEmptyFolders(const std::vector<std::wstring>& roots, const TSafetyRules& rules,
                                 const TScanCallbacks& callbacks, TScanResult& result);

private:
    template <typename OnFile>
    void Walk(const std::vector<std::wstring>& roots, const TScanCallbacks& callbacks,
              const std::function<bool()>& keepGoing, TScanSummary& summary, OnFile&& onFile);

    kv::TTreeSearchEngine engine_;
    bool busy_ = false;
};

// What the page says when a scan is over, `found` being its findings (the
// duplicate finder's groups): nothing when a whole scan found something;
// that nothing was found (said for found folders in their own words); that
// the scan was stopped, or that an error ended it, with how much was found
// until then.
std::optional<TNotice> ScanEndNotice(const TScanSummary& summary, size_t found, TScanMode mode);

// The record of an empty-folder finding, made in `store`.
TFile& EmptyFolderFile(TFileStore& store, const std::wstring& folder, const TSafetyRules& rules);

} // namespace kvn
