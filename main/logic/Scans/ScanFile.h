#pragma once
// One finding of the file scans: the record behind a result row, and the
// store that owns records and their texts. The scheduler's junk task uses
// the same record and the same safety rating.
//
// A scan meets hundreds of thousands of files. Its records are made in
// blocks, their texts kept in shared buffers (the files of one folder share
// its text), and what only a few records need (a shortcut's target, a
// duplicate group) lies beside them: a finding costs no allocation of its
// own and little memory. Records never move while their store lives, so
// rows and lists may point at them.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The safety picture of a finding; the numbers are the state-image indexes.
enum class TSafety : std::uint8_t { Safe = 0, Warning = 1, Critical = 2 };

struct TFile;

// What only some records have.
struct TFileExtra {
    std::wstring_view Target;      // a broken shortcut's target
    // A duplicate group: how many files it holds (1 when made), their total
    // size, and the files after the first (records of the same store).
    int32_t Count = 0;
    uint64_t TotalSize = 0;
    std::vector<TFile*> Members;
};

struct TFile {
    // The file's folder, ending in a backslash; for an empty-folder finding
    // the folder itself, without one. Both texts live in the record's store.
    std::wstring_view Path;
    std::wstring_view Name;     // empty for a folder finding
    uint64_t Size = 0;          // bytes, all 64 bits
    uint64_t LastWrite = 0;     // UTC file time (100 ns since 1601) as the directory gave it
    TSafety Safety = TSafety::Safe;
    TFileExtra* Extra = nullptr;   // made by the store when needed

    std::wstring FullPath() const;
    std::wstring_view Target() const noexcept { return Extra ? Extra->Target : std::wstring_view(); }
    int32_t Count() const noexcept { return Extra ? Extra->Count : 0; }   // 0: not a group
    uint64_t TotalSize() const noexcept { return Extra ? Extra->TotalSize : 0; }
    bool IsGroup() const noexcept { return Count() > 1; }
    // What the size column sorts by: a group's total, a file's size.
    uint64_t SortSize() const noexcept { return IsGroup() ? TotalSize() : Size; }
};

class TFileStore {
public:
    TFileStore() = default;
    TFileStore(const TFileStore&) = delete;
    TFileStore& operator=(const TFileStore&) = delete;

    // A new record with copies of the texts (a folder text equal to the one
    // before is shared).
    TFile& Make(std::wstring_view path, std::wstring_view name);
    // The record's extra part, made on first use.
    TFileExtra& ExtraOf(TFile& file);
    void SetTarget(TFile& file, std::wstring_view target) { ExtraOf(file).Target = Keep(target); }
    // A copy of the text that lives as long as the store.
    std::wstring_view Keep(std::wstring_view text);
    // Frees every record and text: whatever pointed at them must be gone.
    void Clear();
    size_t Count() const noexcept { return count_; }

private:
    static constexpr size_t kBlockFiles = 1024;
    static constexpr size_t kBlockChars = 32 * 1024;

    std::vector<std::unique_ptr<TFile[]>> blocks_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<wchar_t[]>> texts_;
    size_t textLeft_ = 0;
    wchar_t* textNext_ = nullptr;
    std::wstring_view lastPath_;
    std::deque<TFileExtra> extras_;
};

} // namespace kvn
