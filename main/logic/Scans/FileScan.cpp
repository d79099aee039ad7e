/*
 * Runs the three kinds of file scan over a list of roots. Guarded gives each scan the busy flag, a
 * cleared result, a keep-going test that latches once it says no, and catching of errors. Walk
 * hooks the folder walk's callbacks for the length of one call and walks the roots in order. Run
 * turns classifier verdicts into rows, RunDuplicates feeds the grouper and then rates its groups,
 * and RunEmptyFolders collects folders through FindEmptyFolders. ScanEndNotice turns the summary
 * into the message the page shows.
 */
#include "logic/Scans/FileScan.h"

#include <exception>

#include "core/Language.h"
#include "logic/FileUtils/EmptyFolders.h"

namespace kvn {

namespace {

// One scan: marks the scanner busy (a second start meanwhile does nothing),
// clears the result, runs `walk` with the keep-going test, and tells how it
// ended. An error ends the walks; the rows found so far stand.
template <typename Walk>
TScanSummary Guarded(bool& busy, const TScanCallbacks& callbacks, TScanResult& result, Walk&& walk) {
    TScanSummary summary;
    // While busy, the summary goes back with Ran false and the result is left as it was.
    if (busy) return summary;
    busy = true;
    // The flag is cleared on every way out of this call, an exception passing through included.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{busy};
    summary.Ran = true;
    result.Clear();
    bool stopped = false;
    auto keepGoing = [&] {
        // Once KeepGoing says no, stopped stays set and the callback is not asked again.
        if (!stopped && callbacks.KeepGoing && !callbacks.KeepGoing()) stopped = true;
        return !stopped;
    };
    try {
        walk(keepGoing, summary);
    } catch (const std::exception&) {
        // Only std::exception is caught. The result is not cleared again, so the rows found so far
        // stand.
        summary.Failed = true;
    }
    summary.Stopped = stopped;
    return summary;
}

} // namespace

// Walks the roots, handing every file to `onFile`.
template <typename OnFile>
void TFileScanner::Walk(const std::vector<std::wstring>& roots, const TScanCallbacks& callbacks,
                        const std::function<bool()>& keepGoing, TScanSummary& summary, OnFile&& onFile) {
    auto goOn = [&] {
        if (keepGoing()) return true;
        // Setting Stop tells the engine to end its search inside the current root.
        engine_.Stop = true;
        return false;
    };
    std::wstring reported;
    // The engine's ProcessMessages hook asks the same test between files.
    engine_.ProcessMessages = [&] { goOn(); };
    engine_.OnFileFound = [&](const std::wstring& folder, const std::wstring& name, kv::TreeRow&,
                              WIN32_FIND_DATAW entry) {
        ++summary.EntriesMet;
        // reported holds the last folder sent, so CurrentPath is called only when the folder
        // changes.
        if (callbacks.CurrentPath && reported != folder) {
            reported = folder;
            callbacks.CurrentPath(reported);
        }
        onFile(folder, name, entry);
        goOn();
    };
    // The hooks capture locals of this call by reference (reported, summary, onFile); they are
    // cleared on exit so the engine never calls into a finished call.
    struct Unhook {
        kv::TTreeSearchEngine& engine;
        ~Unhook() {
            engine.OnFileFound = nullptr;
            engine.ProcessMessages = nullptr;
        }
    } unhook{engine_};
    for (const std::wstring& root : roots) {
        // The test is asked again before each root, so a stop inside one root also skips the rest.
        if (!goOn()) break;
        engine_.Search(root, nullptr, true);
    }
}

TScanSummary TFileScanner::Run(const std::vector<std::wstring>& roots, const TFileClassifier& classifier,
                               const TScanCallbacks& callbacks, TScanResult& result) {
    // A walk already in the engine gives a default summary: Ran false, nothing cleared.
    if (engine_.Busy()) return {};
    return Guarded(busy_, callbacks, result, [&](auto& keepGoing, TScanSummary& summary) {
        Walk(roots, callbacks, keepGoing, summary,
             [&](const std::wstring& folder, const std::wstring& name, const WIN32_FIND_DATAW& entry) {
                 if (std::optional<TVerdict> verdict = classifier.Classify(folder, name, entry)) {
                     TFile& file = MakeFinding(result.Files, folder, name, entry, verdict->Safety);
                     // Only the broken-link tool fills Target, so other findings get no target.
                     if (!verdict->Target.empty()) result.Files.SetTarget(file, verdict->Target);
                     TResultRow& row = result.AddRow(file);
                     if (callbacks.Found) callbacks.Found(row);
                 }
             });
    });
}

TScanSummary TFileScanner::RunDuplicates(const std::vector<std::wstring>& roots, TDuplicateGrouper& grouper,
                                         const TSafetyRules& rules, const TScanCallbacks& callbacks,
                                         TScanResult& result) {
    if (engine_.Busy()) return {};
    TScanSummary summary = Guarded(busy_, callbacks, result, [&](auto& keepGoing, TScanSummary& walked) {
        Walk(roots, callbacks, keepGoing, walked,
             [&](const std::wstring& folder, const std::wstring& name, const WIN32_FIND_DATAW& entry) {
                 grouper.Add(folder, name, EntrySize(entry), FileTimeValue(entry.ftLastWriteTime));
             });
    });
    // The groups met so far, however the walk ended.
    if (callbacks.Selecting) callbacks.Selecting();
    // Finish is called even after a stop or an error, and it also resets the grouper for the next
    // run.
    result.Groups = grouper.Finish();
    for (TFile* group : result.Groups) {
        group->Safety = rules.Rate(*group);
        // Extra exists for every group: Add made it together with the group record.
        for (TFile* m : group->Extra->Members) m->Safety = rules.Rate(*m);
    }
    return summary;
}

std::optional<TNotice> ScanEndNotice(const TScanSummary& summary, size_t found, TScanMode mode) {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    // The checks go in order: not run gives nothing, then an error, then a stop (both with the
    // count), then a found result gives nothing, and only a whole scan with nothing found gets the
    // nothing-found text.
    if (!summary.Ran) return std::nullopt;
    if (summary.Failed)
        return TNotice{kv::FormatMsg(lang.GetMessage(L"sScanFailed"), {std::to_wstring(found)}), TSign::Error};
    if (summary.Stopped)
        return TNotice{kv::FormatMsg(lang.GetMessage(L"sScanStopped"), {std::to_wstring(found)}), TSign::Information};
    if (found > 0) return std::nullopt;
    return TNotice{lang.GetMessage(mode == TScanMode::EmptyFolders ? L"sNoEmptyFoldersFound" : L"sNothingFound"),
                   TSign::Information};
}

TFile& EmptyFolderFile(TFileStore& store, const std::wstring& folder, const TSafetyRules& rules) {
    TFile& file = store.Make(folder, L"");
    // Every nameless record rates "warning"; an empty folder is safe unless protected.
    file.Safety = rules.Rate(folder, L"") == TSafety::Critical ? TSafety::Critical : TSafety::Safe;
    return file;
}

TScanSummary TFileScanner::RunEmptyFolders(const std::vector<std::wstring>& roots, const TSafetyRules& rules,
                                           const TScanCallbacks& callbacks, TScanResult& result) {
    // found lives outside Guarded, whose clearing of the result does not touch it.
    std::vector<std::wstring> found;
    TScanSummary summary = Guarded(busy_, callbacks, result, [&](auto& keepGoing, TScanSummary&) {
        for (const std::wstring& root : roots) {
            if (!keepGoing()) break;
            if (callbacks.CurrentPath) callbacks.CurrentPath(root);
            // A false from FindEmptyFolders also skips the remaining roots.
            if (!FindEmptyFolders(root, found, keepGoing)) break;
        }
    });
    // The folders found so far, however the search ended.
    summary.EntriesMet = found.size();
    for (const std::wstring& folder : found) {
        TResultRow& row = result.AddRow(EmptyFolderFile(result.Files, folder, rules));
        if (callbacks.Found) callbacks.Found(row);
    }
    return summary;
}

} // namespace kvn
