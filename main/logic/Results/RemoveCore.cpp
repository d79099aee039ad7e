/*
 * RemoveScanItem reads the path's attributes once and sends a directory to RemoveFolder. For a
 * file it deletes it, shreds it through the context's function, or moves it into the recovery
 * store. Failed keeps Code 1 and maps a missing file or path to NothingThere; Removed sets Code 0
 * with the counts.
 */
#include "logic/Results/RemoveCore.h"

#include "logic/Recovery/RecoveryStore.h"

namespace kvn::results {

namespace {

TRemoveResult Failed(DWORD error) {
    TRemoveResult r;
    r.Error = error;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) r.Outcome = TRemoveOutcome::NothingThere;
    return r;
}

TRemoveResult Removed(TRemoveOutcome outcome, std::int64_t items, std::int64_t bytes) {
    TRemoveResult r;
    r.Code = 0;
    r.Outcome = outcome;
    r.Items = items;
    r.Bytes = bytes;
    return r;
}

// RemoveDirectoryW fails on a folder with contents; a folder removed under MoveAside counts 0
// items, like a file moved into the store.
TRemoveResult RemoveFolder(const std::wstring& path, TRemoveAction action) {
    // Only an empty folder goes; a folder that is a link loses only the link.
    TRemoveResult r = ::RemoveDirectoryW(path.c_str())
                          ? Removed(TRemoveOutcome::FolderRemoved, action == TRemoveAction::MoveAside ? 0 : 1, 0)
                          : Failed(::GetLastError());
    r.Folder = true;
    return r;
}

} // namespace

TRemoveResult RemoveScanItem(const TRemoveContext& context, const std::wstring& path, TRemoveAction action) {
    // One look gives both the kind and the size the statistics count.
    WIN32_FILE_ATTRIBUTE_DATA data;
    // An empty path fails as ERROR_INVALID_NAME without a system call; a missing file fails with
    // the system's code, which Failed turns into NothingThere.
    if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return Failed(path.empty() ? ERROR_INVALID_NAME : ::GetLastError());
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveFolder(path, action);
    // The halves are joined as 64 bits: high 1 and low 16 give 4294967312 bytes.
    const std::int64_t size =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);

    switch (action) {
    case TRemoveAction::Delete:
        if (::DeleteFileW(path.c_str())) return Removed(TRemoveOutcome::Deleted, 1, size);
        return Failed(::GetLastError());

    case TRemoveAction::Shred: {
        if (!context.Shred) return Failed(ERROR_NOT_SUPPORTED);
        const TShredOutcome shred = context.Shred(path);
        switch (shred.Status) {
        case TShredOutcome::TStatus::Removed: return Removed(TRemoveOutcome::Shredded, 1, size);
        // Gone before the shred began: nothing was removed, nothing counts.
        case TShredOutcome::TStatus::NothingThere: return Failed(ERROR_FILE_NOT_FOUND);
        case TShredOutcome::TStatus::NotRemoved: break;
        case TShredOutcome::TStatus::Stopped: {
            TRemoveResult r = Failed(ERROR_CANCELLED);
            r.Outcome = TRemoveOutcome::ShredStopped;
            return r;
        }
        }
        // NotRemoved without a code is reported as access denied, so this failure always carries
        // an error.
        return Failed(shred.Error ? shred.Error : ERROR_ACCESS_DENIED);
    }

    case TRemoveAction::MoveAside: {
        if (!context.Store) return Failed(ERROR_NOT_SUPPORTED);
        recovery::TMoveAsideResult moved = context.Store->MoveAside(path);
        if (!moved.Moved) return Failed(moved.Error);
        // A move into the store counts no items or bytes.
        TRemoveResult r = Removed(TRemoveOutcome::MovedAside, 0, 0);
        r.StoredAs = moved.File.StoredPath();
        return r;
    }
    }
    // Reached only with an action value outside the three named ones.
    return Failed(ERROR_INVALID_PARAMETER);
}

} // namespace kvn::results
