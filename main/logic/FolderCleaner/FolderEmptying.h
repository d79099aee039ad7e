#pragma once
// Emptying a folder with a count of what really went: the files and bytes
// there before, and what is still there after (locked files stay).
#include <cstdint>
#include <string>

#include "logic/FolderCleaner/FolderGuard.h"

namespace kvn::foldercleaner {

struct EmptyCounts {
    bool found = false;   // the folder was there
    uint64_t filesBefore = 0, bytesBefore = 0;
    uint64_t filesLeft = 0, bytesLeft = 0;
    uint64_t FilesDeleted() const { return filesBefore > filesLeft ? filesBefore - filesLeft : 0; }
    uint64_t BytesDeleted() const { return bytesBefore > bytesLeft ? bytesBefore - bytesLeft : 0; }
    bool Complete() const { return found && filesLeft == 0; }
};

// Everything below the folder goes (DeleteFolderContents: links inside are
// removed, never followed); the folder stays. No guard of its own beyond
// the foundation's.
EmptyCounts EmptyFolderCounted(const std::wstring& folder);

struct EmptyResult {
    Refusal refusal = Refusal::None;   // not None: nothing was touched
    EmptyCounts counts;
};
// A folder of the folder cleaner's list (or the scheduler's folder task):
// judged again by CheckFolder first.
EmptyResult EmptyListedFolder(const std::wstring& folder, const GuardedFolders& guards);

} // namespace kvn::foldercleaner
