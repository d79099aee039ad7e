#pragma once
// A restore of one backup archive as the user sees it: the list of target
// paths checked (and, when asked for, shown in a question first), the
// password asked when the files need one, every overwrite asked, the job in
// the job scope with the progress window's Cancel, and a notice that says
// what happened. The local restore page and the FTP restore both run it.
#include <string>

namespace kvn::backup {
struct TPathListResult;
}

namespace kvn {

class TToolHost;

enum class TRestoreConfirm { PathsShownOnPage, AskWithPaths };

void RunRestoreJob(TToolHost& host, const std::wstring& zipPath, TRestoreConfirm confirm);

// The restore page's list of the paths the chosen backup restores to, and
// its title (why it cannot, when it cannot); nullptr: none is chosen.
void ShowRestoreTargets(TToolHost& host, const backup::TPathListResult* list);

} // namespace kvn
