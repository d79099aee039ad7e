#pragma once
// What a file scan makes of one file the walk meets, by tool: junk files,
// large files, old files or broken shortcuts. Options in, a finding or none
// out; nothing here shows anything.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/Match.h"
#include "logic/FileUtils/Shortcuts.h"
#include "logic/Navigation.h"
#include "logic/Scans/Safety.h"
#include "logic/Scans/ScanFile.h"

namespace kvn {

// The options pages' choices as numbers.
// Size box value times its unit ("Bytes", "KB", "MB", "GB": index 0 to 3),
// truncated, in 64 bits; an unknown unit counts as bytes.
uint64_t LargeFileThreshold(double sizeValue, int unitIndex);
// Age box value (truncated) times its period ("Days", "Weeks", "Months",
// "Years": 1, 7, 30, 365 days; index 0 to 3); an unknown period counts as days.
int OldFileAgeDays(double ageValue, int periodIndex);
// A file last accessed on or before this local moment is old: midnight of
// today's date, ageDays days back.
kv::TDateTime OldFileCutoff(kv::TDateTime nowLocal, int ageDays);

inline constexpr uint64_t kDefaultLargeFileThreshold = 20ull * 1048576;   // 20 MB
inline constexpr int kDefaultOldFileAgeDays = 5 * 365;                     // 5 years

struct TScanSettings {
    TScanMode Mode = TScanMode::JunkFiles;
    uint64_t LargeFileThreshold = kDefaultLargeFileThreshold;   // a large file is larger than this
    kv::TDateTime OldFileCutoff = 0;
};

// The junk test before the rating: the masks match, and the name is neither
// "DATA.BAK" (exactly) nor "opa11.bak" (any case).
bool IsJunkName(std::wstring_view name, const TJunkMasks& junk);
// The large-file test: strictly larger than the threshold.
bool IsLargeFile(uint64_t size, uint64_t threshold);
// The old-file test on the last-ACCESS time; a file without one is old.
bool IsOldFile(const FILETIME& lastAccess, kv::TDateTime cutoff);

// What the classifier says of a file that is a finding.
struct TVerdict {
    TSafety Safety = TSafety::Safe;
    std::wstring Target;   // broken shortcuts: what the shortcut points at
};

class TFileClassifier {
public:
    // Broken shortcuts are judged through `probe`; without one, through the
    // system and a link object of the classifier's own (window thread only).
    TFileClassifier(TScanSettings settings, TSafetyRules rules, TShortcutProbe probe = {});
    ~TFileClassifier();
    TFileClassifier(const TFileClassifier&) = delete;
    TFileClassifier& operator=(const TFileClassifier&) = delete;

    // Junk: a junk name that rates safe (junk that rates warning or critical
    // is dropped). Large and old: every safety level, rated. Broken
    // shortcuts: rated safe, Target set. Other tools find nothing here.
    std::optional<TVerdict> Classify(std::wstring_view folder, std::wstring_view name,
                                     const WIN32_FIND_DATAW& entry) const;

    const TScanSettings& Settings() const noexcept { return settings_; }
    const TSafetyRules& Rules() const noexcept { return rules_; }

private:
    TScanSettings settings_;
    TSafetyRules rules_;
    std::unique_ptr<TShellLink> link_;
    TShortcutProbe probe_;
    kv::TMatch shortcutMask_;
};

// The record of a finding in `store`: the entry's size and last-write time.
TFile& MakeFinding(TFileStore& store, std::wstring_view folder, std::wstring_view name,
                   const WIN32_FIND_DATAW& entry, TSafety safety);

// A file time as one 64-bit number and back.
inline uint64_t FileTimeValue(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
inline FILETIME FileTimeOf(uint64_t v) {
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}
inline uint64_t EntrySize(const WIN32_FIND_DATAW& entry) {
    return (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

} // namespace kvn
