#pragma once
// The archive name a user typed for a backup or a pack of findings, taken
// only when Windows will write that very file where the user looks for it,
// and not inside what is being packed. Checked before any work starts.
#include <functional>
#include <string>
#include <vector>

#include "logic/Backup/BackupList.h"
#include "logic/Notice.h"

namespace kv {
class TLanguage;
}

namespace kvn::backup {

// An empty text when the archive may be written at zipPath; else the
// sentence that says why not. The rules of a typed path (PathRules.h), then:
// not one of the listed files, not inside a listed folder. A missing folder
// for it is made. keepGoing (may be empty) is asked at every listed item;
// after a stop the answer means nothing.
TNotice PrepareArchivePath(const std::wstring& zipPath, const std::vector<TSelection>& source,
                           const kv::TLanguage& language, const std::function<bool()>& keepGoing = {});

} // namespace kvn::backup
