#include "logic/Scans/ResultView.h"

#include <algorithm>
#include <iterator>

#include "core/GetFileInfo.h"
#include "logic/DbDate.h"

namespace kvn {

namespace {
constexpr TResultColumn kFileColumns[] = {
    {L"lvScanResultsJunkFilesColumnName1", false, 135}, {L"lvScanResultsJunkFilesColumnName2", false, 175},
    {L"lvScanResultsJunkFilesColumnName3", false, 50},  {L"lvScanResultsJunkFilesColumnName4", false, 100},
    {L"lvScanResultsJunkFilesColumnName5", false, 100},
};
constexpr TResultColumn kShortcutColumns[] = {
    {L"lvScanResultsJunkFilesColumnName1", false, 150},
    {L"lvScanResultsJunkFilesColumnName2", false, 300},
    {L"lvScanResultsJunkFilesColumnName6", false, 250},
};
// The second column stays empty, its header too (one caption twice would
// read as a fault), and takes no room (it would only bring a scroll bar).
constexpr TResultColumn kEmptyFolderColumns[] = {
    {L"lvScanResultsEmptyFilesColumnName1", false, 460},
    {L"", false, 0},
};
constexpr TResultColumn kGroupColumns[] = {
    {L"sFilename", true, 100}, {L"sCount", true, 45}, {L"sSize", true, 70}};
} // namespace

TResultView ResultViewFor(TScanMode mode) {
    TResultView v;
    switch (mode) {
    case TScanMode::BrokenLinks:
        v.Columns = kShortcutColumns;
        v.InView = 2;   // "Points to", sorted by its text
        break;   // the three buttons keep their state
    case TScanMode::EmptyFolders:
        v.Columns = kEmptyFolderColumns;
        v.ArchiveButtons = false;
        v.Wasting = false;
        break;
    case TScanMode::LargeFiles:
    case TScanMode::OldFiles:
        v.Columns = kFileColumns;
        v.SizeColumn = 2;
        v.SizeTexts = true;
        v.InView = 4;   // Modified
        v.ArchiveButtons = true;
        v.ArchiveMenuItems = true;
        break;
    case TScanMode::DuplicateFiles:
        v.Columns = kFileColumns;
        v.GroupColumns = kGroupColumns;
        v.SizeColumn = 2;
        v.SizeTexts = true;
        v.WholeFolders = true;   // the member list beside the groups
        v.ArchiveButtons = true;
        v.ArchiveMenuItems = true;
        v.DuplicateList = true;
        break;
    default:   // junk files
        v.Columns = kFileColumns;
        v.SizeColumn = 2;
        v.SizeTexts = true;
        v.InView = 4;   // Modified
        v.ArchiveButtons = false;
        break;
    }
    return v;
}

std::vector<std::wstring> SizeColumnSamples(const std::vector<TResultRow>& rows, wchar_t digit) {
    // Bytes, Kb, Mb, Gb: the largest size of each unit has the most digits.
    constexpr uint64_t kUnit[] = {1, 1ull << 10, 1ull << 20, 1ull << 30};
    std::optional<uint64_t> largest[std::size(kUnit)];
    for (const TResultRow& row : rows) {
        if (!row.File) continue;
        const uint64_t size = row.File->Size;
        size_t u = std::size(kUnit) - 1;
        while (u > 0 && size < kUnit[u]) --u;
        largest[u] = std::max(largest[u].value_or(0), size);
    }
    std::vector<std::wstring> samples;
    for (size_t u = 0; u < std::size(kUnit); ++u) {
        if (!largest[u]) continue;
        // Half a unit more than the whole ones: the text has its decimals.
        const uint64_t size = u == 0 ? *largest[u] : *largest[u] / kUnit[u] * kUnit[u] + kUnit[u] / 2;
        std::wstring text = kv::FormatFileSize(size);
        for (wchar_t& c : text)
            if (c >= L'0' && c <= L'9') c = digit;
        samples.push_back(std::move(text));
    }
    return samples;
}

std::wstring ResultCellText(const TFile& f, TScanMode mode, int column,
                            const std::function<std::wstring(const TFile&)>& typeName) {
    switch (mode) {
    case TScanMode::EmptyFolders: return column == 0 ? std::wstring(f.Path) : std::wstring();
    case TScanMode::BrokenLinks:
        switch (column) {
        case 0: return std::wstring(f.Name);
        case 1: return std::wstring(f.Path);
        case 2: return std::wstring(f.Target());
        default: return {};
        }
    default:
        switch (column) {
        case 0: return std::wstring(f.Name);
        case 1: return std::wstring(f.Path);
        case 2: return kv::FormatFileSize(f.Size);
        case 3: return typeName ? typeName(f) : std::wstring();
        case 4: return db::DateDisplayText(kv::FileTimeToDateTime(f.LastWrite));
        default: return {};
        }
    }
}

} // namespace kvn
