#pragma once
// One finding of the file scans: the record behind a result row. The
// scheduler's junk task uses the same record and the same safety rating.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvn {

// The safety picture of a finding; the numbers are the state-image indexes.
enum class TSafety : std::uint8_t { Safe = 0, Warning = 1, Critical = 2 };

struct TFile {
    // The file's folder, ending in a backslash; for an empty-folder finding
    // the folder itself, without one.
    std::wstring Path;
    std::wstring Name;          // empty for a folder finding
    uint64_t Size = 0;          // bytes, all 64 bits
    uint64_t LastWrite = 0;     // UTC file time (100 ns since 1601) as the directory gave it
    TSafety Safety = TSafety::Safe;
    // A duplicate group only: how many files it holds (1 when made, 0 for a
    // plain finding), their total size, and the files after the first.
    int32_t Count = 0;
    uint64_t TotalSize = 0;
    std::vector<std::unique_ptr<TFile>> Members;

    std::wstring FullPath() const { return Name.empty() ? Path : Path + Name; }
    bool IsGroup() const noexcept { return Count > 1; }
    // What the size column sorts by: a group's total, a file's size.
    uint64_t SortSize() const noexcept { return IsGroup() ? TotalSize : Size; }
};

} // namespace kvn
