#pragma once
// The split and combine tool without its window: the volume size a user
// typed, the first volume's name, a split recorded in the Split table, the
// recorded sets for the combine list, a combine and forgetting a set. The
// page supplies the questions and the "keep going" pump as callbacks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"
#include "logic/Notice.h"
#include "logic/PathRules.h"

namespace kv {
class TLanguage;
}
namespace kvn::db {
class Table;
}

namespace kvn::splitcombine {

// The splitter's limits: a first volume needs room for its 32-byte header.
inline constexpr std::int64_t kMinVolumeSize = 33;
inline constexpr std::int64_t kMaxVolumeSize = 0x7FFFFFFF;
inline constexpr std::int64_t kDefaultVolumeSize = 1457664;

// A whole number (blanks around it allowed) times 1, 2^10, 2^20 or 2^30 for
// unit index 0 to 3; nothing when it is not a number or falls outside
// kMinVolumeSize..kMaxVolumeSize.
std::optional<std::int64_t> ParseVolumeSize(std::wstring_view text, int unitIndex);

// Destination folder (the source's folder when empty) + the source's name
// cut before the first occurrence of its extension + ".spl"; a name without
// an extension is kept whole.
std::wstring FirstVolumeName(const std::wstring& source, const std::wstring& destination);

enum class TOutcome { Done, Failed, Cancelled };

struct TSplitOptions {
    std::wstring source;
    std::wstring destination;
    std::int64_t volumeSize = kDefaultVolumeSize;   // checked by ParseVolumeSize
    bool variableSize = false;
    bool deleteSource = false;
};

struct TSplitCallbacks {
    // Variable size: asked before every volume after the first (which has
    // the volume size) with the size in use, the last one answered; the
    // answer is that volume's size, nothing keeps the size in use. Must
    // answer a size within the limits.
    std::function<std::optional<std::int64_t>(unsigned volume, std::int64_t current)> askSize;
    // Per cent of the current volume; false stops the job.
    std::function<bool(int percent)> progress;
};

struct TSplitResult {
    TOutcome outcome = TOutcome::Failed;
    kv::TMessageText error;        // why it failed, told in the notice's language
    std::wstring sourceIsFolder;   // the source names a folder: nothing done
    std::wstring diskFull;     // the file the full disk had no room for
    bool folderMissing = false;   // the destination folder was not there and could not be made
    std::wstring fileInTheWay;    // a file stands where the destination folder (or one above it) belongs
    TPathCheck destinationRule;   // the rule a typed destination breaks: nothing done
    std::wstring destination;     // the destination as typed
    std::wstring folder;          // the destination folder the volumes go to
    std::wstring firstVolume;
    unsigned volumes = 0;
    bool recorded = false;     // the Split row was written
    bool sourceDeleted = false;
    bool deleteFailed = false; // asked to delete the source, and that failed
};

// Refuses a typed destination that breaks a rule of PathRules.h, makes a
// missing destination folder, splits, then (on
// success only) deletes the source when asked and appends a Split row
// (today, source as typed, first volume). A failed or stopped split removes
// the volumes it created and their checksum file, and records nothing.
TSplitResult SplitFile(const TSplitOptions& options, const TSplitCallbacks& callbacks, db::Table& splits);
// The notice that ends a split, in the language's texts.
TNotice SplitNotice(const TSplitResult& result, const kv::TLanguage& language);

// One recorded set for the combine list.
struct TSplitSet {
    long long id = 0;          // the Split row
    std::wstring name;         // file name of the original
    std::wstring folder;       // its folder, with the trailing backslash
    std::wstring date;         // the row's date text
    std::wstring original;
    std::wstring firstVolume;
};
std::vector<TSplitSet> LoadSplitSets(const db::Table& splits);

// The combined file's path: destination (the original's folder when empty)
// + the original's file name.
std::wstring CombineTarget(const TSplitSet& set, const std::wstring& destination);

struct TCombineResult {
    TOutcome outcome = TOutcome::Failed;
    kv::TMessageText error;   // why it failed, told in the notice's language
    std::wstring target;
    bool declined = false;     // the target existed and the user kept it
    bool verified = false;     // done, and checked against the set's checksum file
    std::wstring strayVolume;   // a file after the set's last volume, left out
    bool diskFull = false;      // the target's disk had no room for the file
    bool folderMissing = false;   // the target's folder was not there and could not be made
    std::wstring fileInTheWay;    // a file stands where the target's folder (or one above it) belongs
    std::wstring firstVolumeIsFolder;   // the set's first volume names a folder: nothing done
};
// Joins the set into target, making its missing folder (a full path only)
// as a split makes its destination. An existing target is replaced only when
// confirmReplace answers true; a failed or stopped join leaves it untouched.
TCombineResult CombineFile(const std::wstring& firstVolume, const std::wstring& target,
                           const std::function<bool(const std::wstring&)>& confirmReplace,
                           const std::function<bool(int percent)>& progress);

// The notice that ends a combine (none for a declined one), in the language's texts.
TNotice CombineNotice(const TCombineResult& result, const kv::TLanguage& language);

// Deletes the set's Split row; volumes and original stay on disk.
bool ForgetSplitSet(db::Table& splits, long long id);

} // namespace kvn::splitcombine
