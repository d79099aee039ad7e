#pragma once
// Organize: the ticked findings of the result list moved into one folder,
// and the user's list of such folders (table OraganizeToFolders). A row goes
// only when its file really moved; a file of the same name already in the
// folder is never replaced.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/Database.h"
#include "logic/Results/TickedRun.h"

namespace kvn::results {

enum class TOrganizeFolderError : std::uint8_t {
    None,
    Empty,
    NotAbsolute,    // no drive or share: it would depend on the current folder
    BadCharacter,   // a character no file name may hold
};
// Whether findings may be moved into the folder (it need not exist yet).
TOrganizeFolderError CheckOrganizeFolder(std::wstring_view folder);
// Message key (section Messages) telling the user why a folder is refused.
std::wstring_view OrganizeFolderErrorKey(TOrganizeFolderError error);

enum class TMoveOutcome : std::uint8_t {
    Moved,
    AlreadyThere,   // a file of that name is in the folder: nothing moved
    SameFolder,     // the file already lies in the folder
    Failed,         // still where it was; Error says why
};
struct TMoveResult {
    TMoveOutcome Outcome = TMoveOutcome::Failed;
    DWORD Error = ERROR_SUCCESS;
    bool Moved() const { return Outcome == TMoveOutcome::Moved; }
};
// Moves one file (full path) into the folder under its own name, across
// drives too, never replacing.
TMoveResult MoveFileToFolder(const std::wstring& source, const std::wstring& folder);

// Moves one file into the folder through the shell's file operation, which
// shows its own progress and asks before making a missing folder or replacing
// a file. Moved only when the file really left its place: a refusal, a
// failure or an answer of Cancel in the shell's questions keeps it.
TMoveResult ShellMoveFileToFolder(const std::wstring& source, const std::wstring& folder, HWND owner = nullptr);

struct TOrganizeSummary {
    TRunSummary Run;
    size_t NotMoved() const { return Run.Done - Run.Deleted; }
};
// Every ticked row's file moved into the folder; a row is deleted only when
// its file moved, the others keep their row and their tick.
TOrganizeSummary OrganizeTickedRows(TFindingRows& rows, const std::wstring& folder,
                                    const TRunProgressFunction& progress = {}, const TKeepGoing& keepGoing = {});

// The organize folders in table order.
std::vector<std::wstring> LoadOrganizeFolders(const db::Table& table);
bool AddOrganizeFolder(db::Table& table, const std::wstring& folder);
// Deletes the first row naming the folder (a trailing backslash and letter
// case aside); true when one went.
bool RemoveOrganizeFolder(db::Table& table, const std::wstring& folder);

} // namespace kvn::results
