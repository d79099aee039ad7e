#pragma once
// The duplicate finder's grouping: files of the same name (letter case aside,
// as the file system compares them), in name-and-size mode also of the same
// size, become one group. Groups live in the scan's record store; the group
// record is the first file met, its further files are its members.
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Match.h"
#include "logic/Database.h"
#include "logic/Scans/ScanFile.h"

namespace kvn {

enum class TDuplicateMode : std::uint8_t { NameOnly, NameAndSize };

// The names allowed to have copies (table Duplicates): each a mask of the
// mask matcher. An empty list allows nothing.
class TAllowedDuplicates {
public:
    TAllowedDuplicates() = default;
    explicit TAllowedDuplicates(const std::vector<std::wstring>& names);
    bool Empty() const noexcept { return text_.empty(); }
    bool Allows(std::wstring_view name) const { return !text_.empty() && match_.Matches(name); }

private:
    std::wstring text_;
    kv::TMatch match_;
};

// The table's names in stored order.
std::vector<std::wstring> LoadAllowedDuplicates(const db::Table& table);
// Appends the name as typed; refused (false, nothing stored) when it is
// blank or holds a mask separator (";" or ","): one row is one name.
bool CanAllowDuplicate(std::wstring_view name);
bool AddAllowedDuplicate(db::Table& table, const std::wstring& name);
// Deletes the first row whose name equals the text exactly; true when one went.
bool DeleteAllowedDuplicate(db::Table& table, const std::wstring& name);

class TDuplicateGrouper {
public:
    TDuplicateGrouper(TDuplicateMode mode, TAllowedDuplicates allowed, TFileStore& store);

    // One file the walk met (folder with its trailing backslash). An allowed
    // name is passed over; a full path already in its group is not added
    // again. False when the file went to no group. Records are not rated
    // here: only the files of the groups that stay need it.
    bool Add(std::wstring_view folder, std::wstring_view name, uint64_t size, uint64_t lastWrite);

    // The groups of two files or more, ordered by the first character of
    // their name (letter case aside), newest group first within one
    // character. Forgets them afterwards.
    std::vector<TFile*> Finish();

private:
    // A name met first. Most names are met once: they get no record, only
    // this, so a scan of many files keeps little memory (which costs time).
    struct Seen {
        std::wstring_view name;   // as met (a text of the store)
        uint32_t folder;          // index in folders_
        uint64_t keySize;         // the size in name-and-size mode, else 0
        uint64_t size, lastWrite;
        uint64_t hash;            // of the case-folded name and keySize
        TFile* group;             // its record, once a second file came
    };
    uint64_t HashOf(std::wstring_view name, uint64_t keySize);
    void Grow();
    Seen& At(size_t i) { return blocks_[i / kBlockSeen][i % kBlockSeen]; }

    static constexpr size_t kBlockSeen = 4096;

    TDuplicateMode mode_;
    TAllowedDuplicates allowed_;
    TFileStore& store_;
    // In the order met, in blocks: no allocation per file.
    std::vector<std::unique_ptr<Seen[]>> blocks_;
    size_t seen_ = 0;
    std::vector<uint32_t> table_;     // open addressing: index in seen_ + 1, 0 for free
    std::vector<std::wstring_view> folders_;
    std::wstring folded_;             // reused for names beyond ASCII
};

// The character a group is ordered by: the first of its name, case-folded;
// 0 for an empty name.
wchar_t DuplicateBucket(std::wstring_view name);

// The files of a group that `exists` still finds (by full path), the
// group's own file first, then its members in the order they were met: what
// the group view lists.
std::vector<TFile*> GroupFiles(TFile& group, const std::function<bool(const std::wstring&)>& exists);

} // namespace kvn
