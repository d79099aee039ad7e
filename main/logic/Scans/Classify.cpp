/*
 * Turns the options pages' numbers into scan thresholds and decides, for one file the walk meets,
 * whether it is a finding of the active tool. TFileClassifier holds the settings, the safety rules
 * and a shortcut probe; Classify picks its test by mode and gives back a verdict with a safety
 * level, or nothing. MakeFinding then turns a verdict into a record of the store.
 */
#include "logic/Scans/Classify.h"

#include <cmath>

#include "core/GetFileInfo.h"

namespace kvn {

namespace {
constexpr uint64_t kSizeUnits[] = {1, 1024, 1048576, 1073741824};
constexpr int kAgePeriods[] = {1, 7, 30, 365};
} // namespace

uint64_t LargeFileThreshold(double sizeValue, int unitIndex) {
    // An index outside 0..3 counts as bytes, so a bad saved unit never reads past the table.
    const uint64_t unit = unitIndex >= 0 && unitIndex < 4 ? kSizeUnits[unitIndex] : 1;
    // Zero, negative and NaN all fail this test and give a threshold of 0.
    if (!(sizeValue > 0)) return 0;
    // Example: 1.5 with unit index 2 gives 1.5 * 1048576 = 1572864 bytes.
    const double bytes = std::trunc(sizeValue * static_cast<double>(unit));
    // A double at or above 1.8e19 cannot be converted into 64 bits, so it saturates to the largest
    // value.
    return bytes >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

int OldFileAgeDays(double ageValue, int periodIndex) {
    const int period = periodIndex >= 0 && periodIndex < 4 ? kAgePeriods[periodIndex] : 1;
    if (!(ageValue > 0)) return 0;
    // The value is truncated before the multiply: 2.7 weeks gives 2 * 7 = 14 days, not 18.
    const double days = std::trunc(ageValue) * period;
    // Capped at one million days so the int conversion stays in range.
    return days > 1e6 ? 1000000 : static_cast<int>(days);
}

kv::TDateTime OldFileCutoff(kv::TDateTime nowLocal, int ageDays) { return std::floor(nowLocal) - ageDays; }

bool IsJunkName(std::wstring_view name, const TJunkMasks& junk) {
    if (!junk.Matches(name)) return false;
    if (name == L"DATA.BAK") return false;
    // The length test runs first, so the system comparison (TRUE: letter case ignored) only sees
    // nine-character names.
    return !(name.size() == 9 && ::CompareStringOrdinal(name.data(), 9, L"opa11.bak", 9, TRUE) == CSTR_EQUAL);
}

// A file exactly the threshold's size is not large.
bool IsLargeFile(uint64_t size, uint64_t threshold) { return size > threshold; }

bool IsOldFile(const FILETIME& lastAccess, kv::TDateTime cutoff) {
    return kv::FileTimeToDateTime(lastAccess) <= cutoff;   // no time gives 0: old
}

TFileClassifier::TFileClassifier(TScanSettings settings, TSafetyRules rules, TShortcutProbe probe)
    : settings_(settings), rules_(std::move(rules)), probe_(std::move(probe)) {
    // The mask is set for every mode, though only the broken-link test reads it.
    shortcutMask_.SetMasks(L"*.lnk");
    // The link object is made only for the broken-link tool and only when the caller gave no
    // probe, so other tools create none.
    if (settings_.Mode == TScanMode::BrokenLinks && !probe_.Target) {
        link_ = std::make_unique<TShellLink>();
        probe_ = SystemShortcutProbe(*link_);
    }
}

TFileClassifier::~TFileClassifier() = default;


TFile& MakeFinding(TFileStore& store, std::wstring_view folder, std::wstring_view name,
                   const WIN32_FIND_DATAW& entry, TSafety safety) {
    TFile& file = store.Make(folder, name);
    file.Size = EntrySize(entry);
    file.LastWrite = FileTimeValue(entry.ftLastWriteTime);
    file.Safety = safety;
    return file;
}

std::optional<TVerdict> TFileClassifier::Classify(std::wstring_view folder, std::wstring_view name,
                                                  const WIN32_FIND_DATAW& entry) const {
    switch (settings_.Mode) {
    case TScanMode::JunkFiles:
        if (!IsJunkName(name, rules_.Junk())) return std::nullopt;
        // Junk that rates warning or critical gives no verdict at all.
        if (rules_.RateJunk(folder, name) != TSafety::Safe) return std::nullopt;
        return TVerdict{TSafety::Safe, {}};
    case TScanMode::LargeFiles:
        if (!IsLargeFile(EntrySize(entry), settings_.LargeFileThreshold)) return std::nullopt;
        return TVerdict{rules_.Rate(folder, name), {}};
    case TScanMode::OldFiles:
        if (!IsOldFile(entry.ftLastAccessTime, settings_.OldFileCutoff)) return std::nullopt;
        return TVerdict{rules_.Rate(folder, name), {}};
    case TScanMode::BrokenLinks: {
        if (!shortcutMask_.Matches(name)) return std::nullopt;
        TVerdict verdict;
        try {
            // The copies are made inside the try, so a failure while building them also ends in no
            // finding.
            const std::wstring f(folder), n(name);
            // CheckShortcut is given verdict.Target to fill; only a Broken answer is reported.
            if (CheckShortcut(f, n, probe_, verdict.Target) != TShortcutVerdict::Broken) return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;   // a shortcut that cannot be judged is not reported
        }
        // Safety keeps its default, Safe.
        return verdict;
    }
    default:
        return std::nullopt;
    }
}

} // namespace kvn
