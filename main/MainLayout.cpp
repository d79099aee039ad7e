// The main window's controls, as tables: the frame around the notebook, the
// notebooks with their pages, and the area and tool pictures on the menu
// pages. Places are client pixels at 96 pixels per inch.
#include <string>

#include "MainControls.h"
#include "MainForm.h"
#include "ui/Buttons.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"
#include "ui/Timer.h"

using namespace kv::ui;

namespace kvn {

namespace {

// MainNotebook's page names, in page order, for the layout's notebook row.
const std::wstring& MainPageList() {
    static const std::wstring list = [] {
        std::wstring s;
        for (std::wstring_view name : kPageNames) {
            if (!s.empty()) s += L'|';
            s += name;
        }
        return s;
    }();
    return list;
}

// The frame: background, quick-navigation strip, title, toolbar, notebook, Back and Next.
std::vector<TLayoutItem> FrameLayout() {
    return {
        {.name = L"MainImage", .make = Make<TImage>, .left = 0, .top = 0, .width = 721, .height = 535},
        {.name = L"labMainCaption", .make = Make<TLabel>, .left = 66, .top = 18, .width = 300, .height = 20},
        // Marker bevels lie below the strip's icons and labels.
        {.name = L"bvMainCleanMyComputer", .make = Make<TBevel>, .left = 14, .top = 170, .width = 143, .height = 63,
         .flags = lfHidden},
        {.name = L"bvMainSystemConfiguration", .make = Make<TBevel>, .left = 14, .top = 234, .width = 143,
         .height = 63, .flags = lfHidden},
        {.name = L"bvMainBackupYourData", .make = Make<TBevel>, .left = 14, .top = 298, .width = 143, .height = 63,
         .flags = lfHidden},
        {.name = L"bvMainAdvancedFeatures", .make = Make<TBevel>, .left = 14, .top = 362, .width = 143,
         .height = 63, .flags = lfHidden},
        {.name = L"bvMainRestoreDeleted", .make = Make<TBevel>, .left = 14, .top = 426, .width = 143, .height = 63,
         .flags = lfHidden},
        {.name = L"btnICleanMyComputer", .make = Make<TImage>, .left = 17, .top = 175, .width = 55, .height = 55},
        {.name = L"btnISystemConfiguration", .make = Make<TImage>, .left = 17, .top = 239, .width = 55, .height = 55},
        {.name = L"btnIBackupData", .make = Make<TImage>, .left = 17, .top = 303, .width = 55, .height = 55},
        {.name = L"btnIAdvancedFeatures", .make = Make<TImage>, .left = 17, .top = 367, .width = 55, .height = 55},
        {.name = L"btnIRestoreDeletedFiles", .make = Make<TImage>, .left = 17, .top = 431, .width = 55, .height = 55},
        {.name = L"labMainCleanMyComputer", .make = Make<TLinkLabel>, .left = 77, .top = 188, .width = 78,
         .height = 30},
        {.name = L"labMainSystemConfiguration", .make = Make<TLinkLabel>, .left = 77, .top = 252, .width = 78,
         .height = 30},
        {.name = L"labMainBackupYourData", .make = Make<TLinkLabel>, .left = 77, .top = 316, .width = 78,
         .height = 30},
        {.name = L"labMainAdvancedFeatures", .make = Make<TLinkLabel>, .left = 77, .top = 380, .width = 78,
         .height = 30},
        {.name = L"labMainRestoreDeletedFiles", .make = Make<TLinkLabel>, .left = 77, .top = 444, .width = 78,
         .height = 30},
        {.name = L"labActivePage", .make = Make<TLabel>, .left = 284, .top = 62, .width = 420, .height = 20},
        {.name = L"btnScheduler", .make = Make<TTopButton>, .left = 440, .top = 6, .width = 92, .height = 22},
        {.name = L"btnHelp", .make = Make<TTopButton>, .left = 536, .top = 6, .width = 80, .height = 22},
        {.name = L"btnTellAFriend", .make = Make<TTopButton>, .left = 440, .top = 31, .width = 92, .height = 22},
        {.name = L"btnSupport", .make = Make<TTopButton>, .left = 536, .top = 31, .width = 80, .height = 22},
        {.name = L"btnAbout", .make = Make<TTopButton>, .left = 620, .top = 31, .width = 85, .height = 22},
        {.name = L"btnMinimize", .make = Make<TBigButton>, .left = 624, .top = 2, .width = 26, .height = 25,
         .caption = L"_"},
        {.name = L"btnClose", .make = Make<TBigButton>, .left = 652, .top = 2, .width = 26, .height = 25},
        {.name = L"MainNotebook", .make = Make<TNotebook>, .left = 174, .top = 89, .width = 547, .height = 413,
         .caption = MainPageList().c_str()},
        {.name = L"btnBack", .make = Make<TBigButton>, .left = 492, .top = 505, .width = 98, .height = 25,
         .flags = lfHidden},
        {.name = L"btnNext", .make = Make<TBigButton>, .left = 593, .top = 505, .width = 98, .height = 25,
         .flags = lfHidden},
    };
}

// Nested notebooks and the copies of the background that make pages look
// transparent; the pages of the tools fill in their own controls.
const TLayoutItem kPageLayout[] = {
    {.name = L"nimage", .make = Make<TImage>, .parent = L"MainNotebook/MainForm"},
    {.name = L"labSelectOneMainFeature", .make = Make<TLabel>, .parent = L"MainNotebook/MainForm", .left = 40,
     .top = 16, .width = 400, .height = 18},
    {.name = L"labCleanOptionsTitleDescription", .make = Make<TLabel>, .parent = L"MainNotebook/CleanOptions",
     .left = 16, .top = 10, .width = 500, .height = 16},
    {.name = L"CleanOptionsNoteBook", .make = Make<TNotebook>, .parent = L"MainNotebook/CleanOptions", .left = 8,
     .top = 36, .width = 531, .height = 369, .caption = L"JunkFiles|LargeFiles|OldFiles|DuplicatesFiles|RegistryCleaner"},
    {.name = L"oimage", .make = Make<TImage>, .parent = L"CleanOptionsNoteBook/JunkFiles"},
    {.name = L"btnScanStatictics", .make = Make<TInsideButton>, .parent = L"MainNotebook/ScanResults",
     .left = 429, .top = 383, .width = 110, .height = 22, .tag = 1, .flags = lfHidden},
    {.name = L"BackupDestinationNotebook", .make = Make<TNotebook>, .parent = L"MainNotebook/BackupOptions",
     .left = 8, .top = 8, .width = 531, .height = 230, .caption = L"Local|Remote"},
    {.name = L"imgNBBackup", .make = Make<TImage>, .parent = L"BackupDestinationNotebook/Local"},
    {.name = L"RegTweakNotebook", .make = Make<TNotebook>, .parent = L"MainNotebook/SystemTweak", .left = 186,
     .top = 30, .width = 353, .height = 375,
     .caption = L"Explorer|Interface|IE|Mouse|StartMenu|System|Desktop|BootMenu|Win NT/2000/XP"},
    {.name = L"imgTweak", .make = Make<TImage>, .parent = L"RegTweakNotebook/Explorer"},
};

} // namespace

// A picture with its link label (and the help-topic button beside the label)
// on one of the menu pages; the label stands right of the picture.
struct TTile {
    const wchar_t* picture;
    const wchar_t* label;
    TPage page;
    int left, top;
};

const TTile kTiles[] = {
    // main menu: the five areas
    {L"btnCleanMyComputer", L"labCleanMyComputer", TPage::MainForm, 40, 56},
    {L"btnSystemConfiguration", L"labSystemConfiguration", TPage::MainForm, 292, 56},
    {L"btnBackupData", L"labBackupData", TPage::MainForm, 40, 166},
    {L"btnAdvancedFeatures", L"labAdvancedFeatures", TPage::MainForm, 292, 166},
    {L"btnRestoreDeletedFiles", L"labRestoreDeletedFiles", TPage::MainForm, 40, 276},
    // clean my computer
    {L"btnJunkFiles", L"labJunkFiles", TPage::CleanMyComputer, 40, 20},
    {L"btnLargeFiles", L"labLargeFiles", TPage::CleanMyComputer, 292, 20},
    {L"btnOldFiles", L"labOldFiles", TPage::CleanMyComputer, 40, 114},
    {L"btnEmptyFolders", L"labEmptyFolders", TPage::CleanMyComputer, 292, 114},
    {L"btnBrokenLinks", L"labBrokenLinks", TPage::CleanMyComputer, 40, 208},
    {L"btnFolderCleaner", L"labFolderCleaner", TPage::CleanMyComputer, 292, 208},
    {L"btnInternetPrivacy", L"labInternetPrivacy", TPage::CleanMyComputer, 40, 302},
    // advanced features
    {L"btnDuplicateFiles", L"labDuplicateFiles", TPage::AdvancedFeatures, 40, 40},
    {L"btnRegistryCleaner", L"labRegistryCleaner", TPage::AdvancedFeatures, 292, 40},
    {L"btnSplitCombineFiles", L"labSplitCombineFiles", TPage::AdvancedFeatures, 40, 150},
    {L"btnDefragment", L"labDefragment", TPage::AdvancedFeatures, 292, 150},
    // internet privacy: its five steps
    {L"btnCleanInternetCache", L"labCleanInternetCache", TPage::InternetPrivacy, 40, 20},
    {L"btnCleanInternetCookieFiles", L"labCleanInternetCookieFiles", TPage::InternetPrivacy, 292, 20},
    {L"btnCleanInternetRecentURL", L"labCleanInternetRecentURL", TPage::InternetPrivacy, 40, 114},
    {L"btnCleanInternetHistory", L"labCleanInternetHistory", TPage::InternetPrivacy, 292, 114},
    {L"btnCleanRecentDocuments", L"labCleanRecentDocuments", TPage::InternetPrivacy, 40, 208},
    // split and combine
    {L"btnSplitFiles", L"labSplitFiles", TPage::SplitCombine, 40, 40},
    {L"btnCombineFiles", L"labCombineFiles", TPage::SplitCombine, 292, 40},
    // backup your data
    {L"btnBackupRestoreBackupFiles", L"labBackupRestoreBackupFiles", TPage::BackupRestore, 40, 40},
    {L"btnBackupRestoreRestoreFiles", L"labBackupRestoreRestoreFiles", TPage::BackupRestore, 292, 40},
    {L"btnBackupLocal", L"labBackupLocal", TPage::Backup, 40, 40},
    {L"btnBackupRemote", L"labBackupRemote", TPage::Backup, 292, 40},
    // system configuration
    {L"btnStartUpManager", L"labStartUpManager", TPage::SystemConfiguration, 40, 40},
    {L"btnShutDownManager", L"labShutDownManager", TPage::SystemConfiguration, 292, 40},
    {L"btnSystemTweak", L"labSystemTweak", TPage::SystemConfiguration, 40, 150},
    {L"btnAddRemovePrograms", L"labAddRemovePrograms", TPage::SystemConfiguration, 292, 150},
};

namespace {
std::vector<TLayoutItem> TileLayout() {
    static std::array<std::wstring, kPageCount> parents = [] {
        std::array<std::wstring, kPageCount> p;
        for (int i = 0; i < kPageCount; ++i) p[i] = L"MainNotebook/" + std::wstring(kPageNames[i]);
        return p;
    }();
    std::vector<TLayoutItem> rows;
    for (const TTile& t : kTiles) {
        const wchar_t* parent = parents[PageIndex(t.page)].c_str();
        rows.push_back({.name = t.picture, .make = Make<TImage>, .parent = parent, .left = t.left, .top = t.top,
                        .width = 64, .height = 64});
        rows.push_back({.name = t.label, .make = Make<TLinkLabel>, .parent = parent, .left = t.left + 76,
                        .top = t.top + 23, .width = 160, .height = 17});
    }
    return rows;
}
} // namespace

void TfrmMain::BuildControls() {
    BuildLayout(*this, FrameLayout());
    BuildLayout(*this, kPageLayout);
    BuildLayout(*this, TileLayout());

    TimerScan = new TTimer(this);
    TimerScan->SetName(L"TimerScan");
    TimerScan->SetEnabled(false);
    TimerScan->SetInterval(50);

    MainImage = &Get<TImage>(L"MainImage");
    nimage = &Get<TImage>(L"nimage");
    oimage = &Get<TImage>(L"oimage");
    imgNBBackup = &Get<TImage>(L"imgNBBackup");
    imgTweak = &Get<TImage>(L"imgTweak");
    labActivePage = &Get<TLabel>(L"labActivePage");
    MainNotebook = &Get<TNotebook>(L"MainNotebook");
    CleanOptionsNoteBook = &Get<TNotebook>(L"CleanOptionsNoteBook");
    BackupDestinationNotebook = &Get<TNotebook>(L"BackupDestinationNotebook");
    RegTweakNotebook = &Get<TNotebook>(L"RegTweakNotebook");
    btnBack = &Get<TControl>(L"btnBack");
    btnNext = &Get<TControl>(L"btnNext");
    btnScanStatictics = &Get<TControl>(L"btnScanStatictics");

    StyleControls();
    for (const TTile& t : kTiles) {
        Get<TImage>(t.picture).SetCursor(crHandPoint);
        auto& link = Get<TLabel>(t.label);
        link.Font().SetStyle(fsBold);
        link.SetCursor(crHandPoint);
    }
}

} // namespace kvn
