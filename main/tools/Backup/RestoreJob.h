#pragma once
// A restore of one backup archive as the user sees it: the list of target
// paths checked (and, when asked for, shown in a question first), the
// password asked when the files need one, every overwrite asked, the job in
// the job scope with the progress window's Cancel, and a notice that says
// what happened. The local restore page and the FTP restore both run it.
#include <optional>
#include <string>

#include "logic/Notice.h"

namespace kv::ui {
class TJobScope;
}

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

// The restore page's list of the paths the chosen backup restores to, and
// its title (why it cannot, when it cannot); nullptr: none is chosen.
void ShowRestoreTargets(TToolHost& host, const backup::TPathListResult* list);

} // namespace kvn
