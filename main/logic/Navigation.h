#pragma once
// The main window's wizard: its 25 pages, the tool code ScanMode, the five
// areas, and the rules of page change, Back and Next as a state machine.
// The window keeps one TNavigationState, asks it what to show and runs the
// handlers it names; nothing here touches a window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

class TTitleTables;

// Pages of MainNotebook, by index.
enum class TPage : std::uint8_t {
    MainForm, Drives, Scan, CleanMyComputer, CleanOptions, ScanResults, ScanStatistics, RecoveryFiles,
    RegistryCleaner, AdvancedFeatures, InternetPrivacy, FolderCleaner, SplitCombine, SplitFiles, UnsplitFiles,
    BackupSelectFiles, BackupRestore, Backup, BackupOptions, Restore, SystemConfiguration, StartUpManager,
    AddRemovePrograms, ShutdownManager, SystemTweak,
};
inline constexpr int kPageCount = 25;

inline constexpr std::array<std::wstring_view, kPageCount> kPageNames = {
    L"MainForm", L"Drives", L"Scan", L"CleanMyComputer", L"CleanOptions", L"ScanResults", L"ScanStatistics",
    L"RecoveryFiles", L"RegistryCleaner", L"AdvancedFeatures", L"InternetPrivacy", L"FolderCleaner",
    L"SplitCombine", L"SplitFiles", L"UnsplitFiles", L"BackupSelectFiles", L"BackupRestore", L"Backup",
    L"BackupOptions", L"Restore", L"SystemConfiguration", L"StartUpManager", L"AddRemovePrograms",
    L"ShutdownManager", L"SystemTweak",
};

constexpr int PageIndex(TPage page) { return static_cast<int>(page); }
constexpr std::wstring_view PageName(TPage page) { return kPageNames[PageIndex(page)]; }
std::optional<TPage> PageByName(std::wstring_view name);   // exact name
std::optional<TPage> PageByIndex(int index);

// The tool code (ScanMode). Code 6 is never set.
enum class TScanMode : std::uint8_t {
    None = 0, JunkFiles = 1, LargeFiles = 2, OldFiles = 3, BrokenLinks = 4, EmptyFolders = 5,
    RegistryCleaner = 7, InternetPrivacy = 8, FolderCleaner = 9, SplitFiles = 10, CombineFiles = 11,
    BackupLocal = 12, BackupRemote = 13, DuplicateFiles = 14,
};
inline constexpr int kToolCodeCount = 15;
constexpr int ToolCode(TScanMode mode) { return static_cast<int>(mode); }

// The five areas, in the order of the quick-navigation strip.
enum class TArea : std::uint8_t { CleanMyComputer, SystemConfiguration, BackupData, AdvancedFeatures,
                                  RestoreDeletedFiles };
struct TAreaInfo {
    TArea area;
    TPage page;                   // shown by the area's handler
    std::wstring_view bevel;      // marker of the chosen area
    std::wstring_view quickIcon;  // strip icon and its label
    std::wstring_view quickLabel;
};
inline constexpr std::array<TAreaInfo, 5> kAreas = {{
    {TArea::CleanMyComputer, TPage::CleanMyComputer, L"bvMainCleanMyComputer", L"btnICleanMyComputer",
     L"labMainCleanMyComputer"},
    {TArea::SystemConfiguration, TPage::SystemConfiguration, L"bvMainSystemConfiguration",
     L"btnISystemConfiguration", L"labMainSystemConfiguration"},
    {TArea::BackupData, TPage::BackupRestore, L"bvMainBackupYourData", L"btnIBackupData",
     L"labMainBackupYourData"},
    {TArea::AdvancedFeatures, TPage::AdvancedFeatures, L"bvMainAdvancedFeatures", L"btnIAdvancedFeatures",
     L"labMainAdvancedFeatures"},
    {TArea::RestoreDeletedFiles, TPage::RecoveryFiles, L"bvMainRestoreDeleted", L"btnIRestoreDeletedFiles",
     L"labMainRestoreDeletedFiles"},
}};
const TAreaInfo& AreaInfo(TArea area);
// The main menu and the area pages that hold only entries (the main
// window's own); every other page is a tool's.
constexpr bool IsMenuPage(TPage page) {
    return page == TPage::MainForm || page == TPage::CleanMyComputer || page == TPage::SystemConfiguration ||
           page == TPage::BackupRestore || page == TPage::AdvancedFeatures;
}

// What the window shows after a page change.
struct TPageView {
    std::wstring title;
    bool backVisible = true;
    bool nextVisible = false;
    bool quickNavVisible = true;                  // strip icons and their labels
    std::optional<bool> statisticsButtonVisible;  // set on "ScanResults" only
    bool selectFirstDriveIfNone = false;          // "Drives": select row 0 when no row is selected
};
TPageView PageView(TPage page, TScanMode mode, const TTitleTables& titles);

// Parent page for Back; none on "MainForm" and "Scan".
std::optional<TPage> BackTarget(TPage page, TScanMode mode);

// What Next does on a page. Only the first step's handler can show a new page
// ("BackupOptions"), which Next does not handle, so one click is one action.
enum class TNextAction : std::uint8_t {
    None,
    BackupSelectFilesBackup,  // btnBackupSelectFilesBackupClick
    ShowCleanOptions,         // page "CleanOptions" (already shown by the state)
    StartFileScan,            // btnCleanStartScanningClick
    EmptyFolderScan,          // the empty-folder scan
    RegistryScan,             // "Scan" + animation, ScanRegistry, then "RegistryCleaner"
};
TNextAction NextAction(TPage page, TScanMode mode);

class TNavigationState {
public:
    TPage Page() const { return page_; }
    TScanMode ScanMode() const { return mode_; }
    std::optional<TArea> MarkedArea() const { return marked_; }
    // The backup takes the result page's ticked findings instead of its
    // selection list: set by the result page's Back up, kept through the
    // main menu, cleared only by entering the backup area.
    bool FromScanResults() const { return fromScanResults_; }
    void SetFromScanResults(bool on) { fromScanResults_ = on; }

    void ShowPage(TPage page) { page_ = page; }
    void SetScanMode(TScanMode mode) { mode_ = mode; }
    // ScanMode 0 and no area marked.
    void ResetMainMenu();
    // An area's picture, link label or strip icon: reset, mark it, show its page.
    void EnterArea(TArea area);
    // A tool's entry: its code and its first page.
    void EnterTool(TScanMode mode, TPage firstPage);
    // Shows the parent page (resetting the main menu on arrival at "MainForm");
    // false when Back does nothing on this page.
    bool Back();
    // The action for the current page; "CleanOptions" is shown here, every
    // other action is the window's to run.
    TNextAction Next();
    TPageView View(const TTitleTables& titles) const { return PageView(page_, mode_, titles); }

private:
    TPage page_ = TPage::MainForm;
    TScanMode mode_ = TScanMode::None;
    std::optional<TArea> marked_;
    bool fromScanResults_ = false;
};

} // namespace kvn
