#include "logic/Scans/FileScan.h"

#include <exception>

#include "logic/FileUtils/EmptyFolders.h"

namespace kvn {

namespace {
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
private:
    bool& flag_;
};
} // namespace

TScanSummary TFileScanner::Run(const std::vector<std::wstring>& roots, const TFileClassifier& classifier,
                               const TScanCallbacks& callbacks, TScanResult& result) {
    TScanSummary summary;
    if (busy_ || engine_.Busy()) return summary;
    BusyFlag busy(busy_);
    summary.Ran = true;
    result.Clear();

    bool stopped = false;
    std::wstring reported;
    auto keepGoing = [&] {
        if (!stopped && callbacks.KeepGoing && !callbacks.KeepGoing()) stopped = true;
        if (stopped) engine_.Stop = true;
        return !stopped;
    };
    engine_.ProcessMessages = [&] { keepGoing(); };
    engine_.OnFileFound = [&](const std::wstring& folder, const std::wstring& name, kv::TreeRow&,
                              WIN32_FIND_DATAW entry) {
        ++summary.EntriesMet;
        if (callbacks.CurrentPath && reported != folder) {
            reported = folder;
            callbacks.CurrentPath(reported);
        }
        if (std::optional<TVerdict> verdict = classifier.Classify(folder, name, entry)) {
            TFile& file = MakeFinding(result.Files, folder, name, entry, verdict->Safety);
            if (!verdict->Target.empty()) result.Files.SetTarget(file, verdict->Target);
            TResultRow& row = result.AddRow(file);
            if (callbacks.Found) callbacks.Found(row);
        }
        keepGoing();
    };

    try {
        for (const std::wstring& root : roots) {
            if (!keepGoing()) break;
            engine_.Search(root, nullptr, true);
        }
    } catch (const std::exception&) {
        summary.Failed = true;   // the rows found so far stand
    }
    engine_.OnFileFound = nullptr;
    engine_.ProcessMessages = nullptr;
    summary.Stopped = stopped;
    return summary;
}

TFile& EmptyFolderFile(TFileStore& store, const std::wstring& folder, const TSafetyRules& rules) {
    TFile& file = store.Make(folder, L"");
    // Every nameless record rates "warning"; an empty folder is safe unless protected.
    file.Safety = rules.Rate(folder, L"") == TSafety::Critical ? TSafety::Critical : TSafety::Safe;
    return file;
}

TScanSummary TFileScanner::RunEmptyFolders(const std::vector<std::wstring>& roots, const TSafetyRules& rules,
                                           const TScanCallbacks& callbacks, TScanResult& result) {
    TScanSummary summary;
    if (busy_ || engine_.Busy()) return summary;
    BusyFlag busy(busy_);
    summary.Ran = true;
    result.Clear();

    bool stopped = false;
    auto keepGoing = [&] {
        if (!stopped && callbacks.KeepGoing && !callbacks.KeepGoing()) stopped = true;
        return !stopped;
    };
    std::vector<std::wstring> found;
    try {
        for (const std::wstring& root : roots) {
            if (!keepGoing()) break;
            if (callbacks.CurrentPath) callbacks.CurrentPath(root);
            if (!FindEmptyFolders(root, found, keepGoing)) break;
        }
    } catch (const std::exception&) {
        summary.Failed = true;
    }
    summary.EntriesMet = found.size();
    for (const std::wstring& folder : found) {
        TResultRow& row = result.AddRow(EmptyFolderFile(result.Files, folder, rules));
        if (callbacks.Found) callbacks.Found(row);
    }
    summary.Stopped = stopped;
    return summary;
}

} // namespace kvn
