#pragma once
// The scan paths of the Drives page as data: one row per drive or folder
// the user may tick, and the folders a scan walks from the ticked rows.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Functions.h"

namespace kvn {

struct TScanPathRow {
    kv::TDirItem Item;    // Path (the first column), DisplayName (the row's text), NotFixed
    int IconIndex = -1;   // small system icon, -1 when the shell gave none
    bool Checked = true;
};

using TDriveTypeFn = std::function<UINT(const std::wstring& root)>;   // as GetDriveTypeW

// "C:\" to "Z:\" in order, those the system calls fixed drives. A and B are
// never listed; removable, network and CD drives neither.
std::vector<std::wstring> FixedDriveRoots(const TDriveTypeFn& driveType = {});

// A row for the path as the page adds it: checked, the shell's name and icon,
// NotFixed when its drive is not a fixed drive. `index` is the number of rows
// already in the list (the row's id is 102 + index).
TScanPathRow MakeScanPathRow(const std::wstring& path, int index);

class TScanPathList {
public:
    const std::vector<TScanPathRow>& Rows() const noexcept { return rows_; }
    int Count() const noexcept { return static_cast<int>(rows_.size()); }

    // Replaces the rows by every fixed drive, checked.
    void SetAllFixedDrives(const TDriveTypeFn& driveType = {});
    // Adds a checked row; the same folder may be added twice. Its index.
    int AddFolder(const std::wstring& folder);
    void Add(TScanPathRow row) { rows_.push_back(std::move(row)); }
    void Remove(int index);   // out of range: nothing
    void Clear() { rows_.clear(); }
    void SetChecked(int index, bool checked);

private:
    std::vector<TScanPathRow> rows_;
};

// The full long form of an absolute path with a trailing backslash ("C:"
// is "C:\"); empty for a path that has no drive or share.
std::wstring NormalizeScanPath(const std::wstring& path);
// The normalized path case-folded, for comparing paths.
std::wstring ScanPathKey(std::wstring_view normalizedPath);

enum class TRootFilter : std::uint8_t {
    FixedOnly,   // the file scans: rows off fixed drives are skipped
    All,         // the empty-folder scan
};
// The folders to walk, normalized, in row order: ticked rows only, and none
// that equals or lies under another one walked, so no file is met twice.
std::vector<std::wstring> ScanRoots(const std::vector<TScanPathRow>& rows, TRootFilter filter);

} // namespace kvn
