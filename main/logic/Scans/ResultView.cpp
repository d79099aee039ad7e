#include "logic/Scans/ResultView.h"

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
// read as a fault).
constexpr TResultColumn kEmptyFolderColumns[] = {
    {L"lvScanResultsEmptyFilesColumnName1", false, 460},
    {L"", false, 400},
};
constexpr TResultColumn kGroupColumns[] = {
    {L"sFilename", true, 100}, {L"sCount", true, 45}, {L"sSize", true, 70}};
} // namespace

TResultView ResultViewFor(TScanMode mode) {
    TResultView v;
    switch (mode) {
    case TScanMode::BrokenLinks:
        v.Columns = kShortcutColumns;
        v.SizeColumn = 2;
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
        v.ArchiveButtons = true;
        v.ArchiveMenuItems = true;
        break;
    case TScanMode::DuplicateFiles:
        v.Columns = kFileColumns;
        v.GroupColumns = kGroupColumns;
        v.SizeColumn = 2;
        v.ArchiveButtons = true;
        v.ArchiveMenuItems = true;
        v.DuplicateList = true;
        break;
    default:   // junk files
        v.Columns = kFileColumns;
        v.SizeColumn = 2;
        v.ArchiveButtons = false;
        break;
    }
    return v;
}

std::vector<std::wstring> ResultRowTexts(const TResultRow& row, TScanMode mode,
                                         const std::function<std::wstring(const std::wstring&)>& typeName) {
    if (!row.File) return {};
    const TFile& f = *row.File;
    switch (mode) {
    case TScanMode::EmptyFolders: return {std::wstring(f.Path), L""};
    case TScanMode::BrokenLinks: return {std::wstring(f.Name), std::wstring(f.Path), std::wstring(f.Target())};
    default:
        return {std::wstring(f.Name), std::wstring(f.Path), kv::FormatFileSize(f.Size),
                typeName ? typeName(f.FullPath()) : std::wstring(),
                db::DateDisplayText(kv::FileTimeToDateTime(f.LastWrite))};
    }
}

} // namespace kvn
