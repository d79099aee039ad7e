#include "scheduler/core/TaskBodies.h"

#include <shellapi.h>

#include <cwctype>

#include "core/Functions.h"
#include "core/Strings.h"
#include "scheduler/core/Parameters.h"

namespace kvsched {

TTaskOutcome RunTaskBody(TTaskBodies& bodies, int task, const TSchedFunc& record, const TKeepGoing& keepGoing) {
    switch (task) {
    case TaskRegistryCleaner: return bodies.CleanRegistry(record, keepGoing);
    case TaskInternetPrivacy: return bodies.CleanPrivacy(record, keepGoing);
    case TaskFolderCleaner: return bodies.CleanFolders(record, keepGoing);
    case TaskAppLauncher: return bodies.LaunchApplications(record, keepGoing);
    case TaskJunkFiles: return bodies.CleanJunkFiles(record, keepGoing);
    default: return TTaskOutcome::NotRun;
    }
}

bool IsLaunchable(const std::wstring& path) {
    const bool drivePath = path.size() > 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
    const bool sharePath = path.size() > 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' &&
                           path[2] != L'.' && path[2] != L'\\';
    return (drivePath || sharePath) && kv::FileExists(path);
}

std::vector<std::wstring> FoldersToEmpty(const std::wstring& parameters) {
    std::vector<std::wstring> folders;
    for (std::wstring& folder : SplitBarList(parameters))
        if (!kv::FolderToEmpty(folder).empty()) folders.push_back(std::move(folder));
    return folders;
}

TTaskOutcome TSchedulerTasks::LaunchApplications(const TSchedFunc& task, const TKeepGoing& keepGoing) {
    for (const std::wstring& path : SplitBarList(task.Parameters)) {
        if (keepGoing && !keepGoing()) break;
        // Programs are not waited for and failures are not looked at.
        if (IsLaunchable(path) && open_) open_(path);
    }
    return TTaskOutcome::Ran;
}

// ---- not wired yet ---------------------------------------------------------------
// These four run the main program's cleaners (main/logic: the registry walk,
// the privacy steps, the folder emptier, the junk scan) once those are in
// the tree. Until then they touch nothing and report NotRun, so no LastRun
// is written for them.

TTaskOutcome TSchedulerTasks::CleanRegistry(const TSchedFunc&, const TKeepGoing&) {
    return TTaskOutcome::NotRun;   // NOT WIRED: registry walk of the ticked roots
}

TTaskOutcome TSchedulerTasks::CleanPrivacy(const TSchedFunc&, const TKeepGoing&) {
    return TTaskOutcome::NotRun;   // NOT WIRED: the ticked privacy steps
}

TTaskOutcome TSchedulerTasks::CleanFolders(const TSchedFunc&, const TKeepGoing&) {
    return TTaskOutcome::NotRun;   // NOT WIRED: empty each of FoldersToEmpty(task.Parameters)
}

TTaskOutcome TSchedulerTasks::CleanJunkFiles(const TSchedFunc&, const TKeepGoing&) {
    return TTaskOutcome::NotRun;   // NOT WIRED: junk scan of the listed folders, safe finds deleted
}

bool OpenWithShell(HWND owner, const std::wstring& path) {
    auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr,
                                                            SW_SHOWNORMAL));
    return result > 32;
}

} // namespace kvsched
