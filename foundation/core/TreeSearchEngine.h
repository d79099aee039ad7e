#pragma once
// Depth-first folder walk that reports every file through an event. It is the
// scanning engine of both programs; what a file means is the handlers' job.
//
// Folder entries that are reparse points (junctions, symbolic links to
// folders) are never walked and reach no event: they lead outside the chosen
// tree, and the cleaners would delete there. File entries are reported as met.
#include <windows.h>

#include <functional>
#include <string>

namespace kv {

// A row of a tree-list control that mirrors the walk; opaque here, the UI
// layer maps it to its own rows. Both programs pass none.
using TreeRow = void*;

class TTreeSearchEngine {
public:
    // Folder is the folder being listed and always ends in a backslash.
    // FindData is the entry as the listing returned it (the short name is not
    // filled: the listing asks for the basic information only).
    using FileFoundEvent = std::function<void(const std::wstring& Folder, const std::wstring& FileName,
                                              TreeRow& Item, WIN32_FIND_DATAW FindData)>;
    using EnterDirectoryEvent = std::function<void(TreeRow& Item, const std::wstring& Folder,
                                                   const std::wstring& SubfolderName, WIN32_FIND_DATAW FindData)>;
    using LeaveDirectoryEvent = std::function<void(const std::wstring& Folder,
                                                   const std::wstring& SubfolderNameWithBackslash, TreeRow& Item,
                                                   WIN32_FIND_DATAW FindData)>;

    // A folder that could not be opened or listed to its end (Folder ends in
    // a backslash; Error is the system's): the walk goes on without it.
    using FolderNotListedEvent = std::function<void(const std::wstring& Folder, DWORD Error)>;

    FileFoundEvent OnFileFound;
    EnterDirectoryEvent OnEnterDirectory;
    LeaveDirectoryEvent OnLeaveDirectory;
    FolderNotListedEvent OnFolderNotListed;
    // Runs once at the start of every folder; the window layer hangs its
    // message pump here so Stop buttons and timers work during a walk.
    std::function<void()> ProcessMessages;
    // Parent of a tree row, or null for a top-level row; lets the leave step
    // climb one level. Unassigned, Item stays as the handlers leave it.
    std::function<TreeRow(TreeRow)> ParentOf;

    // Set by any handler during a walk to end it; cleared by each Search.
    bool Stop = false;
    bool Busy() const noexcept { return walking_; }

    // Walks Folder (with or without trailing backslash). Ignored while a walk
    // runs. Errors from handlers pass out of here; the walk state is reset.
    void Search(const std::wstring& Folder, TreeRow ParentItem, bool Recursive);

private:
    void Walk(const std::wstring& Folder, TreeRow Item, bool Recursive);

    bool walking_ = false;
    wchar_t pattern_[256] = {};   // one search pattern, reused at every level
};

} // namespace kv
