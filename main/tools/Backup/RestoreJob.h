#pragma once
// A restore of one backup archive as the user sees it: the list of target
// paths checked (and, when asked for, shown in a question first), the
// password asked when the files need one, every overwrite asked, the job in
// the job scope with the progress window's Cancel, and a notice that says
// what happened. The local restore page and the FTP restore both run it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logic/Notice.h"

namespace kv::ui {
class TControl;
class TForm;
class TJobScope;
}   // namespace kv::ui

namespace kvn::backup {
struct TPathListResult;
}

namespace kvn {

class TToolHost;
class TProgressShown;

enum class TRestoreConfirm { PathsShownOnPage, AskWithPaths };

// The whole restore in its own job, from the click on: the work window comes
// first, then the archive's list is read and checked and every question asked
// over it. A stop before the restore begins restores nothing and says so; a
// window closing or the session ending gets no notice.
void RunRestoreJob(TToolHost& host, const std::wstring& zipPath, TRestoreConfirm confirm);

// The same inside a job already running (its work window shown): what to tell
// when it ends, nothing when the user declined the paths.
std::optional<TNotice> RestoreInJob(TToolHost& host, kv::ui::TJobScope& job, TProgressShown& progress,
                                    const std::wstring& zipPath, TRestoreConfirm confirm);

// The restore page's lists of backups and their buttons: disabled while a
// job of the page runs, so that no other backup is chosen or started meanwhile.
std::vector<kv::ui::TControl*> RestorePageChoices(kv::ui::TForm& form);

// Reads the chosen backup's path list, asking keepGoing as it reads.
using TPathListRead = std::function<backup::TPathListResult(const std::function<bool()>& keepGoing)>;

// The restore page's list of the paths the chosen backup restores to, and
// its title (why it cannot, when it cannot); an empty read: none is chosen.
// The reading, the check and the rows run in a job with the work window; a
// stop leaves the list empty, its title saying it was not read.
void ShowRestoreTargets(TToolHost& host, const TPathListRead& read);

} // namespace kvn
