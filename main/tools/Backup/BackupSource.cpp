/*
 * Chooses what a backup packs, depending on whether the host started the backup from the scan
 * results. In that case the ticked findings are packed as files; otherwise the selection passed in
 * is used unchanged.
 */
#include "tools/Backup/BackupSource.h"

#include "tools/Results/ResultList.h"

namespace kvn {

std::vector<backup::TSelection> BackupSource(TToolHost& host, std::vector<backup::TSelection> selection,
                                             const std::function<bool()>& keepGoing) {
    if (!host.FromScanResults()) return selection;
    std::vector<backup::TSelection> findings;
    // Each ticked path becomes a file entry, and the caller's selection is dropped in this case.
    for (std::wstring& path : host.Results().TickedPaths(keepGoing))
        findings.push_back({std::move(path), backup::TSelectionKind::File});
    return findings;
}

std::wstring FirstBackupPath(TToolHost& host, const std::vector<backup::TSelection>& selection) {
    if (host.FromScanResults()) return host.Results().FirstTickedPath();
    return selection.empty() ? std::wstring() : selection.front().path;
}

TPage PageAfterBackup(const TToolHost& host) {
    return host.FromScanResults() ? TPage::ScanResults : TPage::BackupRestore;
}

} // namespace kvn
