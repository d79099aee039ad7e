#pragma once
// The internet privacy cleaner's steps, shared by the main program and the
// scheduler: browser cache, typed addresses, URL history, recent documents,
// cookies, and the scheduler's extra recent-file lists. Each step acts on its
// own target only and says what it really deleted.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "logic/FolderCleaner/FolderEmptying.h"

namespace kvn::privacy {

// Where the steps act. Tests point the special folders at sandbox folders and
// the registry keys below a scratch key.
struct Places {
    std::function<std::wstring(int csidl)> specialFolder;   // empty: the shell's folders
    HKEY userRoot = HKEY_CURRENT_USER;
    std::wstring userPrefix;      // put before the keys under HKEY_CURRENT_USER
    HKEY machineRoot = HKEY_LOCAL_MACHINE;
    std::wstring machinePrefix;   // put before the keys under HKEY_LOCAL_MACHINE
    std::wstring Folder(int csidl) const;
};

struct StepResult {
    bool folderKnown = true;                 // the shell named the step's folder and it may be emptied
    foldercleaner::EmptyCounts folder;       // the step's folder, when it has one
    uint64_t valuesDeleted = 0, valuesLeft = 0;
    uint64_t entriesDeleted = 0, entriesLeft = 0;   // URL-cache entries, or cookie files
    HRESULT historyResult = S_OK;            // the URL-history service's answer (E_NOTIMPL under Wine)
    // Nothing was left behind and nothing failed.
    bool Complete() const;
    uint64_t FilesDeleted() const { return folder.FilesDeleted(); }
};

StepResult CleanInternetCache(const Places& places);   // URL-cache entries, then the cache folder
StepResult CleanTypedUrls(const Places& places);       // the values of "TypedURLs"
StepResult CleanHistory(const Places& places);         // the URL-history service, then the history folder
StepResult CleanRecentDocuments(const Places& places); // the values of "RecentDocs", then the recent folder
// The main program's cookie step: the ticked files of the cookie list, each
// only when it is a "*.txt" file directly in the cookies folder. keepGoing is
// asked before each file (the window's pump); false stops the step there.
StepResult DeleteCookieFiles(const Places& places, std::span<const std::wstring> ticked,
                             const std::function<bool()>& keepGoing = {});
// The scheduler's cookie step: the whole cookies folder, subfolders too.
StepResult EmptyCookiesFolder(const Places& places);

// The scheduler's extra lists: every value of the key goes.
enum class RecentList { WordPad, Paint, Direct3D, DirectDraw };
StepResult CleanRecentList(const Places& places, RecentList list);

} // namespace kvn::privacy
