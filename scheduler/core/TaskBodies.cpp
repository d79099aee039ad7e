/*
 * Implements the scheduler's five task bodies on the main program's registry, privacy, folder,
 * junk-file and shell helpers. RunTaskBody maps a task index to one TTaskBodies method. Each
 * method reads its list from the record's Parameters with the bar-list helpers, asks keepGoing
 * between steps, and returns Ran regardless of single results. TTaskPlaces gathers the locations
 * the bodies act on, so the bodies themselves build no system paths. IsLaunchable and
 * FoldersToEmpty hold the row checks.
 */
#include "scheduler/core/TaskBodies.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cwctype>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/FolderCleaner/FolderEmptying.h"
#include "logic/Registry/RegistryRemoval.h"
#include "logic/Results/RemoveCore.h"
#include "logic/Scans/FileScan.h"
#include "logic/WindowSetup.h"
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
    // Needs a letter, a colon, a backslash and more, so "C:\" alone and the drive-relative
    // "C:x.exe" fail.
    const bool drivePath = path.size() > 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
    // Two backslashes and then a name, which rules out the "\\?\" and "\\.\" device forms and a
    // third backslash.
    const bool sharePath = path.size() > 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' &&
                           path[2] != L'.' && path[2] != L'\\';
    // Existence is tested only for a path of one of the two full forms.
    return (drivePath || sharePath) && kv::FileExists(path);
}

TTaskPlaces TTaskPlaces::OfThisSystem() {
    TTaskPlaces places;
    const auto roots = kvn::registry::DefaultRoots();   // HKCU, HKU, HKLM
    // Reorders the default walk order into flag order (HKCU, HKLM, HKU), so registryRoots[flag]
    // picks the root a flag names.
    places.registryRoots = {roots[0], roots[2], roots[1]};
    places.undoFolder = kvn::registry::DefaultUndoFolder();
    places.guards = kvn::foldercleaner::GuardedFolders::OfThisSystem();
    places.junkProtected = {kv::GetWindowsDirectoryPath(), kvn::BackupsFolder(AppDir())};
    const std::wstring common = kv::GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
    // An empty officeFolder switches the junk task's Office skip off.
    if (!common.empty()) places.officeFolder = kv::IncludeBackslash(common) + L"Microsoft\\Office";
    return places;
}

std::vector<std::wstring> FoldersToEmpty(const std::wstring& parameters,
                                         const kvn::foldercleaner::GuardedFolders& guards) {
    // A row refused for any reason is dropped.
    std::vector<std::wstring> folders;
    for (std::wstring& folder : SplitBarList(parameters))
        if (kvn::foldercleaner::CheckFolder(folder, guards) == kvn::foldercleaner::Refusal::None)
            folders.push_back(std::move(folder));
    return folders;
}

TTaskOutcome TSchedulerTasks::CleanRegistry(const TSchedFunc& task, const TKeepGoing& keepGoing) {
    using namespace kvn::registry;
    ScanOptions scan;
    // The default roots are cleared so only ticked ones are walked. A missing flag counts as
    // ticked, so an empty Parameters walks all three. Taking flags 0, 2, 1 yields the walk order
    // HKCU, HKU, HKLM.
    scan.roots.clear();
    // Flag order is HKCU, HKLM, HKU; the walk goes HKCU, HKU, HKLM.
    for (size_t flag : {0u, 2u, 1u})
        if (ReadFlag(task.Parameters, flag, true)) scan.roots.push_back(places_.registryRoots[flag]);
    scan.keepGoing = keepGoing;
    const ScanResult found = ScanRegistry(scan);
    RemoveOptions remove;
    remove.undoFolder = places_.undoFolder;
    // Runs even after a stop, and its result is not looked at.
    RemoveFindings(found.findings, remove);
    return TTaskOutcome::Ran;
}

TTaskOutcome TSchedulerTasks::CleanPrivacy(const TSchedFunc& task, const TKeepGoing& keepGoing) {
    using namespace kvn::privacy;
    using TStep = StepResult (*)(const Places&);
    // One step per flag, in list order.
    static constexpr TStep kSteps[kPrivacyFlags] = {
        CleanInternetCache,
        EmptyCookiesFolder,
        CleanTypedUrls,
        CleanHistory,
        CleanRecentDocuments,
        [](const Places& p) { return CleanRecentList(p, RecentList::WordPad); },
        [](const Places& p) { return CleanRecentList(p, RecentList::Paint); },
        [](const Places& p) { return CleanRecentList(p, RecentList::Direct3D); },
        [](const Places& p) { return CleanRecentList(p, RecentList::DirectDraw); },
    };
    for (size_t flag = 0; flag < kPrivacyFlags; ++flag) {
        // A missing flag counts as ticked. keepGoing is asked only before ticked steps, and step
        // results are ignored.
        if (!ReadFlag(task.Parameters, flag, true)) continue;
        if (keepGoing && !keepGoing()) break;
        kSteps[flag](places_.privacy);
    }
    return TTaskOutcome::Ran;
}

TTaskOutcome TSchedulerTasks::CleanFolders(const TSchedFunc& task, const TKeepGoing& keepGoing) {
    for (const std::wstring& folder : SplitBarList(task.Parameters)) {
        // Asked before every folder, the first included; an empty callback never stops the loop.
        if (keepGoing && !keepGoing()) break;
        // Judged again right before the emptying: the list is outside input.
        kvn::foldercleaner::EmptyListedFolder(folder, places_.guards);
    }
    return TTaskOutcome::Ran;
}

TTaskOutcome TSchedulerTasks::LaunchApplications(const TSchedFunc& task, const TKeepGoing& keepGoing) {
    // Without an open function nothing is started, though the run still counts as Ran.
    for (const std::wstring& path : SplitBarList(task.Parameters)) {
        if (keepGoing && !keepGoing()) break;
        // Programs are not waited for and failures are not looked at.
        if (IsLaunchable(path) && open_) open_(path);
    }
    return TTaskOutcome::Ran;
}

TTaskOutcome TSchedulerTasks::CleanJunkFiles(const TSchedFunc& task, const TKeepGoing& keepGoing) {
    // The masks are copied into a vector to build the junk mask set.
    const std::vector<std::wstring> list(kSchedulerJunkMasks.begin(), kSchedulerJunkMasks.end());
    const kvn::TFileClassifier junk({.Mode = kvn::TScanMode::JunkFiles},
                                    kvn::TSafetyRules(places_.junkProtected, kvn::TJunkMasks(list)));
    kvn::TScanResult found;
    kvn::TFileScanner scanner;
    const std::vector<std::wstring> folders = SplitBarList(task.Parameters);
    // OnJunkFolder may be empty; it is passed to the scanner as it stands.
    scanner.Run(folders, junk, {.KeepGoing = keepGoing, .CurrentPath = OnJunkFolder}, found);
    const std::wstring& office = places_.officeFolder;
    for (const kvn::TResultRow& row : found.Rows) {
        // Office keeps files there that look like junk (case-sensitive, as the folder is written).
        if (!office.empty() && row.File->Path.starts_with(office)) continue;
        // Deleted, not moved aside: nothing goes to the recovery store.
        kvn::results::RemoveScanItem({}, row.File->FullPath(), kvn::results::TRemoveAction::Delete);
    }
    return TTaskOutcome::Ran;
}

bool OpenWithShell(HWND owner, const std::wstring& path) {
    auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr,
                                                            SW_SHOWNORMAL));
    // ShellExecute's result is above 32 on success; 32 or less is an error code.
    return result > 32;
}

} // namespace kvsched
