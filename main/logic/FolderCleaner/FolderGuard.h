#pragma once
// Folders the folder cleaner never empties, judged when a folder is added to
// the list and again when it is emptied: drive roots, the Windows and system
// folders, the user-profile root, and the program's own folders (the program
// folder, "System Keelhaven Backups", "System Keelhaven Recycled") with
// everything in them; also any folder that holds one of these.
#include <string>
#include <vector>

namespace kvn::foldercleaner {

enum class Refusal {
    None,
    NotAFolderPath,   // empty, relative, or where it leads cannot be told
    DriveRoot,
    WindowsFolder,
    SystemFolder,
    ProfileRoot,
    ProgramFolder,
    BackupsFolder,
    RecycledFolder,
};

struct GuardedFolders {
    std::wstring windows;
    std::vector<std::wstring> system;   // System32, SysWOW64
    std::wstring profile;
    std::wstring program, backups, recycled;
    static GuardedFolders OfThisSystem();   // the running program's
};

// Links are judged by where they lead as well as by their own path.
Refusal CheckFolder(const std::wstring& folder, const GuardedFolders& guards);
// The language file's message key that tells the user why.
const wchar_t* RefusalMessageKey(Refusal refusal);

} // namespace kvn::foldercleaner
