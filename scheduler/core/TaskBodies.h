#pragma once
// The five task bodies behind one port: each takes its task's record (its
// list is in Parameters) and a keep-going callback that runs pending window
// messages and says whether to go on.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "scheduler/core/TaskRecord.h"

namespace kvsched {

enum class TTaskOutcome {
    Ran,      // the body did its work (single failures are passed over)
    NotRun,   // nothing was done: the run is not counted
};
using TKeepGoing = std::function<bool()>;

class TTaskBodies {
public:
    virtual ~TTaskBodies() = default;
    virtual TTaskOutcome CleanRegistry(const TSchedFunc& task, const TKeepGoing& keepGoing) = 0;
    virtual TTaskOutcome CleanPrivacy(const TSchedFunc& task, const TKeepGoing& keepGoing) = 0;
    virtual TTaskOutcome CleanFolders(const TSchedFunc& task, const TKeepGoing& keepGoing) = 0;
    virtual TTaskOutcome LaunchApplications(const TSchedFunc& task, const TKeepGoing& keepGoing) = 0;
    virtual TTaskOutcome CleanJunkFiles(const TSchedFunc& task, const TKeepGoing& keepGoing) = 0;
};

// The body of task index `task`; NotRun for an index that names none.
TTaskOutcome RunTaskBody(TTaskBodies& bodies, int task, const TSchedFunc& record, const TKeepGoing& keepGoing);

// The launcher starts a row only when it is a full path ("X:\..." or
// "\\server\share\...") of a file that exists, so the shell never searches
// for a bare name or runs a command line.
bool IsLaunchable(const std::wstring& path);
// The folder task's rows that may be emptied: the folders the folder emptier
// itself refuses (drive roots, relative paths, the Windows, system,
// profile and program folders and any folder holding one of them) are left
// out. kvsched.ini is outside input, so this is judged at every run.
std::vector<std::wstring> FoldersToEmpty(const std::wstring& parameters);

// The scheduler's own bodies. The launcher works; the registry, privacy,
// folder and junk-file tasks are not wired to the cleaners yet and report
// NotRun without touching anything.
class TSchedulerTasks : public TTaskBodies {
public:
    // Opens one file with the shell; false when the shell refused.
    using TOpenFile = std::function<bool(const std::wstring& path)>;
    explicit TSchedulerTasks(TOpenFile open) : open_(std::move(open)) {}

    TTaskOutcome CleanRegistry(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    TTaskOutcome CleanPrivacy(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    TTaskOutcome CleanFolders(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    TTaskOutcome LaunchApplications(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    TTaskOutcome CleanJunkFiles(const TSchedFunc& task, const TKeepGoing& keepGoing) override;

private:
    TOpenFile open_;
};

// The shell's "open" verb on the file: no parameters, no working folder, a
// normal window, owned by `owner`.
bool OpenWithShell(HWND owner, const std::wstring& path);

} // namespace kvsched
