#pragma once
// Shredding: a file is overwritten seven times in place, each pass forced to
// the disk, and then deleted. The caller learns whether the name is gone;
// a file that could not be overwritten is never reported as removed.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kvn {

enum class TShredStatus : std::uint8_t {
    Removed,        // the name is gone
    NothingThere,   // no entry of that name existed: nothing was done
    NotRemoved,     // the file (or link) is still there; Error says why
    Stopped,        // the caller stopped the passes: the file is still there,
                    // its contents overwritten in part (Error is ERROR_CANCELLED)
};

struct TShredResult {
    TShredStatus Status = TShredStatus::NotRemoved;
    DWORD Error = ERROR_SUCCESS;   // system error code when not removed
    uint64_t Size = 0;             // the file's length when it was met
    // The contents were overwritten. False for an empty file, and for a link
    // or an extra hard link, whose shared contents are left alone.
    bool Overwritten = false;
    bool Removed() const noexcept { return Status == TShredStatus::Removed || Status == TShredStatus::NothingThere; }
};

inline constexpr int kShredPasses = 7;

// Called after every chunk written: bytes written so far over all passes and
// the total (seven times the length); false stops the passes there. The page
// pumps its messages here, so a big file can be stopped part way.
using TShredProgress = std::function<bool(uint64_t written, uint64_t total)>;

// Overwrites the file with zeros, ones, zeros, ones, zeros, ones and random
// bytes, flushing each pass, then deletes it. A reparse point (a link) is
// deleted without touching what it leads to, and a file that has further
// hard links loses only this name: its contents belong to the other names
// too. Read-only, hidden and system files are handled; when the file cannot
// be overwritten (in use, denied) or its passes are stopped, the file stays
// at its length and its attributes are put back.
TShredResult SecureDeleteFile(const std::wstring& path, const TShredProgress& progress = {});

} // namespace kvn
