/*
 * Implements the wizard's lookups and the TNavigationState transitions. The free functions map a
 * page and tool code to what the window shows, where Back leads and what Next does, reading
 * nothing but their arguments. The state's Back and Next apply them to its own page and mode, so
 * the window can ask again at any time. Only the setters, ResetMainMenu, EnterArea, EnterTool,
 * Back and Next change the state.
 */
#include "logic/Navigation.h"

#include "logic/Titles.h"

namespace kvn {

// A linear search of kPageNames, whose order matches TPage, so the position found is the enum
// value. The comparison is exact and case-sensitive: "scan" gives nullopt.
std::optional<TPage> PageByName(std::wstring_view name) {
    for (int i = 0; i < kPageCount; ++i)
        if (kPageNames[i] == name) return static_cast<TPage>(i);
    return std::nullopt;
}

std::optional<TPage> PageByIndex(int index) {
    // The range check keeps the cast within the 25 declared pages, so -1 or 25 give nullopt.
    if (index < 0 || index >= kPageCount) return std::nullopt;
    return static_cast<TPage>(index);
}

const TAreaInfo& AreaInfo(TArea area) {
    for (const TAreaInfo& info : kAreas)
        if (info.area == area) return info;
    // Reached only for a value missing from the table. All five areas are listed, so the first
    // area is a fallback, not a choice.
    return kAreas[0];
}

TPageView PageView(TPage page, TScanMode mode, const TTitleTables& titles) {
    TPageView v;
    v.title = titles.TitleFor(page, mode);
    switch (page) {
    case TPage::MainForm:
    case TPage::Scan:
        v.backVisible = false;
        break;
    case TPage::ScanResults:
        // The empty-folder scan keeps no statistics to show.
        v.statisticsButtonVisible = mode != TScanMode::EmptyFolders;
        break;
    case TPage::Drives:
        // Drives sets its own flag, then falls through to share the visible Next with CleanOptions
        // and BackupSelectFiles.
        v.selectFirstDriveIfNone = true;
        [[fallthrough]];
    case TPage::CleanOptions:
    case TPage::BackupSelectFiles:
        v.nextVisible = true;
        break;
    default:
        break;
    }
    // Only the main menu hides the strip.
    v.quickNavVisible = page != TPage::MainForm;
    return v;
}

std::optional<TPage> BackTarget(TPage page, TScanMode mode) {
    switch (page) {
    case TPage::Drives:
    case TPage::ScanResults:
        // The mode picks the parent. Drives in DuplicateFiles goes back to AdvancedFeatures; in
        // any other mode it goes to CleanMyComputer.
        return mode == TScanMode::DuplicateFiles ? TPage::AdvancedFeatures : TPage::CleanMyComputer;
    case TPage::CleanOptions:
        return mode == TScanMode::RegistryCleaner ? TPage::AdvancedFeatures : TPage::Drives;
    case TPage::CleanMyComputer:
    case TPage::RecoveryFiles:
    case TPage::AdvancedFeatures:
    case TPage::BackupRestore:
    case TPage::SystemConfiguration: return TPage::MainForm;
    case TPage::ScanStatistics: return TPage::ScanResults;
    case TPage::RegistryCleaner: return TPage::CleanOptions;
    case TPage::InternetPrivacy:
    case TPage::FolderCleaner: return TPage::CleanMyComputer;
    case TPage::SplitCombine: return TPage::AdvancedFeatures;
    case TPage::SplitFiles:
    case TPage::UnsplitFiles: return TPage::SplitCombine;
    case TPage::BackupSelectFiles: return TPage::Backup;
    case TPage::Backup:
    case TPage::BackupOptions:
    case TPage::Restore: return TPage::BackupRestore;
    case TPage::StartUpManager:
    case TPage::AddRemovePrograms:
    case TPage::ShutdownManager:
    case TPage::SystemTweak: return TPage::SystemConfiguration;
    default: return std::nullopt;   // MainForm, Scan
    }
}

TNextAction NextAction(TPage page, TScanMode mode) {
    switch (page) {
    case TPage::BackupSelectFiles: return TNextAction::BackupSelectFilesBackup;
    case TPage::Drives:
        // Broken links and empty folders skip the options page, so Drives with BrokenLinks starts
        // the scan at once.
        if (mode == TScanMode::BrokenLinks) return TNextAction::StartFileScan;
        if (mode == TScanMode::EmptyFolders) return TNextAction::EmptyFolderScan;
        return TNextAction::ShowCleanOptions;
    case TPage::CleanOptions:
        return mode == TScanMode::RegistryCleaner ? TNextAction::RegistryScan : TNextAction::StartFileScan;
    default: return TNextAction::None;
    }
}

void TNavigationState::ResetMainMenu() {
    mode_ = TScanMode::None;
    marked_.reset();
}

void TNavigationState::EnterArea(TArea area) {
    // The reset comes first so no earlier mark or tool code survives. Only the backup area drops
    // the scan-result origin.
    ResetMainMenu();
    marked_ = area;
    page_ = AreaInfo(area).page;
    if (area == TArea::BackupData) fromScanResults_ = false;
}

void TNavigationState::EnterTool(TScanMode mode, TPage firstPage) {
    // The marked area is left untouched.
    mode_ = mode;
    page_ = firstPage;
}

bool TNavigationState::Back() {
    std::optional<TPage> target = BackTarget(page_, mode_);
    if (!target) return false;
    page_ = *target;
    // Arriving at the main menu clears the tool code and the mark, as Back from any area page
    // does.
    if (page_ == TPage::MainForm) ResetMainMenu();
    return true;
}

TNextAction TNavigationState::Next() {
    TNextAction action = NextAction(page_, mode_);
    // This is the only action the state runs itself; every other action leaves the page for the
    // window's handler to change.
    if (action == TNextAction::ShowCleanOptions) page_ = TPage::CleanOptions;
    return action;
}

} // namespace kvn
