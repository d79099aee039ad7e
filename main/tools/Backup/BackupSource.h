#pragma once
// What a backup packs: the result page's ticked findings when the backup was
// started from there, else the backup page's selection list.
#include <functional>
#include <vector>

#include "logic/Backup/BackupList.h"
#include "tools/ToolHost.h"

namespace kvn {

// keepGoing (may be empty) is asked at every finding; false ends the list there.
std::vector<backup::TSelection> BackupSource(TToolHost& host, std::vector<backup::TSelection> selection,
                                             const std::function<bool()>& keepGoing = {});

// The first path of that source, found without gathering the rest (it names
// the archive); empty when there is nothing to pack.
std::wstring FirstBackupPath(TToolHost& host, const std::vector<backup::TSelection>& selection);

// The page a finished backup returns to.
TPage PageAfterBackup(const TToolHost& host);

} // namespace kvn
