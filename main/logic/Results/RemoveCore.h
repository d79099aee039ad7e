#pragma once
// The remove core: the one way a finding of the result list is removed, in
// one of three ways: deleted, moved into the recovery store, or shredded
// (overwritten, then deleted). A folder finding (an empty folder) is removed
// as a folder in every way; nothing of it goes to the store.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kvn::recovery {
class TRecoveryStore;
}

namespace kvn::results {

enum class TRemoveAction : std::uint8_t { Delete, MoveAside, Shred };

enum class TRemoveOutcome : std::uint8_t {
    Deleted,         // the file was deleted
    Shredded,        // the file was overwritten and deleted
    MovedAside,      // the file is in the recovery store (StoredAs)
    FolderRemoved,   // the (empty) folder was removed
    NothingThere,    // no file or folder of that name: nothing done, nothing counted
    Failed,          // still there; Error says why
    ShredStopped,    // a stop cut the shred's passes: still there, overwritten in part
};

// What the shred routine did with one file.
struct TShredOutcome {
    enum class TStatus : std::uint8_t { Removed, NothingThere, NotRemoved, Stopped };
    TStatus Status = TStatus::NotRemoved;
    DWORD Error = ERROR_SUCCESS;
};
using TShredFunction = std::function<TShredOutcome(const std::wstring& path)>;

// What the core works with. Store is needed for MoveAside, Shred for Shred;
// an action whose part is missing fails (ERROR_NOT_SUPPORTED).
struct TRemoveContext {
    recovery::TRecoveryStore* Store = nullptr;
    TShredFunction Shred;
};

struct TRemoveResult {
    int Code = 1;   // 0 removed (the row goes), 1 not removed (the row stays)
    TRemoveOutcome Outcome = TRemoveOutcome::Failed;
    bool Folder = false;
    // For the statistics slot of the tool: 1 item and the file's size for a
    // deleted or shredded file, 1 item and 0 bytes for a deleted folder, and
    // nothing for a move into the store or a failure.
    std::int64_t Items = 0;
    std::int64_t Bytes = 0;
    DWORD Error = ERROR_SUCCESS;
    std::wstring StoredAs;   // MovedAside: the stored file's path
    bool Removed() const { return Code == 0; }
};

// path: the finding's full path (a folder without its trailing backslash).
TRemoveResult RemoveScanItem(const TRemoveContext& context, const std::wstring& path, TRemoveAction action);

} // namespace kvn::results
