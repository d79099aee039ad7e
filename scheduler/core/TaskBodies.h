#pragma once
// The five task bodies behind one port: each takes its task's record (its
// list is in Parameters) and a keep-going callback that runs pending window
// messages and says whether to go on.
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "logic/FolderCleaner/FolderGuard.h"
#include "logic/Privacy/PrivacySteps.h"
#include "logic/Registry/RegistryScan.h"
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

// The masks the junk task takes for junk, in their order.
inline constexpr std::array<const wchar_t*, 36> kSchedulerJunkMasks = {
    L"*.---", L"*.??~", L"*._mp", L"*.bak", L"*.bsc", L"*.chk", L"*.dmp", L"*.ftg", L"*.fts",
    L"*.gid", L"*.ilc", L"*.ild", L"*.ilf", L"*.ilk", L"*.ils", L"*.old", L"*.pch", L"*.pdb",
    L"*.tds", L"*.tmp", L"~*.*", L"*.err", L"*.cpy", L"*.$$$", L"*.MS", L"*.wbk", L"*.dd_",
    L"*._detmp", L"0*.nch", L"*.~*", L"bootlog.prv", L"modemet.txt", L"mscreate.dir", L"suhdlog.dat",
    L"system.1st", L"ws_ftp.log"};

// Where the four cleaner tasks act. OfThisSystem() is the running
// program's; tests point every part at sandbox folders and a scratch key.
struct TTaskPlaces {
    // The registry task's roots in the order of its flags (HKEY_CURRENT_USER,
    // HKEY_LOCAL_MACHINE, HKEY_USERS).
    std::array<kvn::registry::RegistryRoot, 3> registryRoots;
    std::wstring undoFolder;                      // the registry task's undo files go there
    kvn::privacy::Places privacy;
    kvn::foldercleaner::GuardedFolders guards;    // what the folder task never empties
    std::vector<std::wstring> junkProtected;      // junk below these is never deleted
    std::wstring officeFolder;                    // nor any file below this one
    static TTaskPlaces OfThisSystem();
};

// The folder task's rows the folder cleaner would empty: the rest (drive
// roots, relative paths, the Windows, system and profile folders, the
// program's own folders, any folder holding one of them) is left out.
// kvsched.ini is outside input, so this is judged at every run.
std::vector<std::wstring> FoldersToEmpty(const std::wstring& parameters,
                                         const kvn::foldercleaner::GuardedFolders& guards);

// The scheduler's own bodies, over the main program's window-free cleaners.
// They never ask and never report; single failures are passed over.
class TSchedulerTasks : public TTaskBodies {
public:
    // Opens one file with the shell; false when the shell refused.
    using TOpenFile = std::function<bool(const std::wstring& path)>;
    explicit TSchedulerTasks(TOpenFile open, TTaskPlaces places = TTaskPlaces::OfThisSystem())
        : open_(std::move(open)), places_(std::move(places)) {}
    // What the folder task never empties (its Add refuses such a folder too).
    const kvn::foldercleaner::GuardedFolders& FolderGuards() const { return places_.guards; }
    // The junk task tells each folder it enters (for the wait window's status line).
    std::function<void(const std::wstring& folder)> OnJunkFolder;

    // The ticked roots, walked in the order HKEY_CURRENT_USER, HKEY_USERS,
    // HKEY_LOCAL_MACHINE; string values naming a missing file are deleted
    // (an undo file first, as in the main program). A stop ends the walk;
    // what was found until then is still deleted.
    TTaskOutcome CleanRegistry(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    // The ticked steps in list order.
    TTaskOutcome CleanPrivacy(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    // Each listed folder that the folder cleaner accepts is emptied.
    TTaskOutcome CleanFolders(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    TTaskOutcome LaunchApplications(const TSchedFunc& task, const TKeepGoing& keepGoing) override;
    // A junk scan of the listed folders; every file rated safe is deleted.
    TTaskOutcome CleanJunkFiles(const TSchedFunc& task, const TKeepGoing& keepGoing) override;

private:
    TOpenFile open_;
    TTaskPlaces places_;
};

// The shell's "open" verb on the file: no parameters, no working folder, a
// normal window, owned by `owner`.
bool OpenWithShell(HWND owner, const std::wstring& path);

} // namespace kvsched
