// The main window's controls, as tables: the frame around the notebook, the
// notebooks with their pages, and the area and tool pictures on the menu
// pages. Places are client pixels at 96 pixels per inch.
#include <algorithm>
#include <string>

#include "LinkLabels.h"
#include "MainForm.h"
#include "logic/Toolbar.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/GraphicControls.h"
#include "ui/HyperLabel.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"
#include "ui/RoundedFlatButton.h"

using namespace kv::ui;

namespace kvn {

namespace {

// MainNotebook's page names, in page order, for the layout's notebook row.
const std::wstring& MainPageList() {
    // Built once and kept static, because FrameLayout hands this string's c_str() to
    // MainNotebook's row as its caption, so the pointer has to stay valid after FrameLayout
    // returns.
    static const std::wstring list = [] {
        std::wstring s;
        for (std::wstring_view name : kPageNames) {
            // The bar goes only between names, never before the first: names "MainForm" and
            // "CleanOptions" give "MainForm|CleanOptions".
            if (!s.empty()) s += L'|';
            s += name;
        }
        return s;
    }();
    return list;
}

// The frame: background, quick-navigation strip, title, toolbar, notebook, Back and Next.
std::vector<TLayoutItem> FrameLayout() {
    // BuildControls later looks up many of these rows by their name, so renaming a row means
    // changing its Get call to match. MainImage spans the full 721 by 535 frame, and HitTest turns
    // presses on it into window drags.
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
        {.name = L"labMainCleanMyComputer", .make = Make<THyperLabel>, .left = 77, .top = 187, .width = 80,
         .height = 31},
        {.name = L"labMainSystemConfiguration", .make = Make<THyperLabel>, .left = 77, .top = 251, .width = 80,
         .height = 31},
        {.name = L"labMainBackupYourData", .make = Make<THyperLabel>, .left = 77, .top = 315, .width = 80,
         .height = 31},
        {.name = L"labMainAdvancedFeatures", .make = Make<THyperLabel>, .left = 77, .top = 379, .width = 80,
         .height = 31},
        {.name = L"labMainRestoreDeletedFiles", .make = Make<THyperLabel>, .left = 77, .top = 443, .width = 80,
         .height = 31},
        {.name = L"labActivePage", .make = Make<TLabel>, .left = 284, .top = 62, .width = 420, .height = 20},
        {.name = L"shpTitleAccent", .make = Make<TShape>, .left = 284, .top = 85, .width = 0, .height = 2,
         .flags = lfHidden},
        // Three columns; the window buttons fill the third of the first row.
        {.name = L"btnScheduler", .make = Make<TqeImageExpandButton>, .left = 428, .top = 6, .width = 108,
         .height = 22, .tag = -1},
        {.name = L"btnHelp", .make = Make<TqeImageExpandButton>, .left = 540, .top = 6, .width = 80,
         .height = 22, .tag = -1},
        {.name = L"btnTellAFriend", .make = Make<TqeImageExpandButton>, .left = 428, .top = 31, .width = 108,
         .height = 22, .tag = -1},
        {.name = L"btnSupport", .make = Make<TqeImageExpandButton>, .left = 540, .top = 31, .width = 80,
         .height = 22, .tag = -1},
        {.name = L"btnAbout", .make = Make<TqeImageExpandButton>, .left = 624, .top = 31, .width = 54,
         .height = 22, .tag = -1},
        {.name = L"btnMinimize", .make = Make<TqeImageExpandButton>, .left = 624, .top = 2, .width = 26, .height = 25,
         .tag = -1,
         .caption = L"_"},
        {.name = L"btnClose", .make = Make<TqeImageExpandButton>, .left = 652, .top = 2, .width = 26, .height = 25,
         .tag = -1},
        {.name = L"MainNotebook", .make = Make<TNotebook>, .left = 174, .top = 89, .width = 547, .height = 413,
         .caption = MainPageList().c_str()},
        {.name = L"btnBack", .make = Make<TqeImageExpandButton>, .left = 492, .top = 505, .width = 98, .height = 25,
         .tag = -1,
         .flags = lfHidden},
        {.name = L"btnNext", .make = Make<TqeImageExpandButton>, .left = 593, .top = 505, .width = 98, .height = 25,
         .tag = -1,
         .flags = lfHidden},
        // The spin edits' buttons on every page take their colours from this one.
        {.name = L"btnBTNForSpins", .make = Make<TFlatButton>, .left = 0, .top = 0, .width = 10, .height = 10,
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
    {.name = L"btnScanStatictics", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/ScanResults",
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

// A picture with its link label and, right of the label, the help-topic
// button that explains it, on one of the menu pages.
struct TTile {
    // The picture, label and help fields are control names: TileLayout uses them as row names, and
    // StyleTiles and PlaceHelpButtons find the controls again by them.
    const wchar_t* picture;
    const wchar_t* label;
    const wchar_t* help;
    // Picks the MainNotebook page that holds all three controls of the tile.
    TPage page;
    // The picture's top-left corner on its page. The label and help button are placed from it, and
    // tiles on one page with the same top count as one row in TileRowEnd.
    int left, top;
};

// Every picture, label and help name here must be unique, because each becomes a row name and a
// Get key. The order inside a page does not matter to TileRowEnd, which compares tops and lefts
// rather than positions in the table.
const TTile kTiles[] = {
    // main menu: the five areas
    {L"btnCleanMyComputer", L"labCleanMyComputer", L"RoundedFlatSpeedButton1", TPage::MainForm, 40, 56},
    {L"btnSystemConfiguration", L"labSystemConfiguration", L"RoundedFlatSpeedButton2", TPage::MainForm, 292, 56},
    {L"btnBackupData", L"labBackupData", L"RoundedFlatSpeedButton3", TPage::MainForm, 40, 166},
    {L"btnAdvancedFeatures", L"labAdvancedFeatures", L"RoundedFlatSpeedButton4", TPage::MainForm, 292, 166},
    {L"btnRestoreDeletedFiles", L"labRestoreDeletedFiles", L"RoundedFlatSpeedButton5", TPage::MainForm, 40, 276},
    // clean my computer
    {L"btnJunkFiles", L"labJunkFiles", L"RoundedFlatSpeedButton6", TPage::CleanMyComputer, 40, 20},
    {L"btnLargeFiles", L"labLargeFiles", L"RoundedFlatSpeedButton7", TPage::CleanMyComputer, 292, 20},
    {L"btnOldFiles", L"labOldFiles", L"RoundedFlatSpeedButton8", TPage::CleanMyComputer, 40, 114},
    {L"btnEmptyFolders", L"labEmptyFolders", L"RoundedFlatSpeedButton9", TPage::CleanMyComputer, 292, 114},
    {L"btnBrokenLinks", L"labBrokenLinks", L"RoundedFlatSpeedButton10", TPage::CleanMyComputer, 40, 208},
    {L"btnFolderCleaner", L"labFolderCleaner", L"RoundedFlatSpeedButton11", TPage::CleanMyComputer, 292, 208},
    {L"btnInternetPrivacy", L"labInternetPrivacy", L"RoundedFlatSpeedButton12", TPage::CleanMyComputer, 40, 302},
    // advanced features
    {L"btnDuplicateFiles", L"labDuplicateFiles", L"RoundedFlatSpeedButton49", TPage::AdvancedFeatures, 40, 40},
    {L"btnRegistryCleaner", L"labRegistryCleaner", L"RoundedFlatSpeedButton13", TPage::AdvancedFeatures, 292, 40},
    {L"btnSplitCombineFiles", L"labSplitCombineFiles", L"RoundedFlatSpeedButton14", TPage::AdvancedFeatures, 40, 150},
    {L"btnDefragment", L"labDefragment", L"RoundedFlatSpeedButton29", TPage::AdvancedFeatures, 292, 150},
    // internet privacy: its five steps
    {L"btnCleanInternetCache", L"labCleanInternetCache", L"RoundedFlatSpeedButton15", TPage::InternetPrivacy, 40, 20},
    {L"btnCleanInternetCookieFiles", L"labCleanInternetCookieFiles", L"RoundedFlatSpeedButton16",
     TPage::InternetPrivacy, 292, 20},
    {L"btnCleanInternetRecentURL", L"labCleanInternetRecentURL", L"RoundedFlatSpeedButton17", TPage::InternetPrivacy,
     40, 114},
    {L"btnCleanInternetHistory", L"labCleanInternetHistory", L"RoundedFlatSpeedButton18", TPage::InternetPrivacy, 292,
     114},
    {L"btnCleanRecentDocuments", L"labCleanRecentDocuments", L"RoundedFlatSpeedButton19", TPage::InternetPrivacy, 40,
     208},
    // split and combine
    {L"btnSplitFiles", L"labSplitFiles", L"RoundedFlatSpeedButton20", TPage::SplitCombine, 40, 40},
    {L"btnCombineFiles", L"labCombineFiles", L"RoundedFlatSpeedButton21", TPage::SplitCombine, 292, 40},
    // back up your data
    {L"btnBackupRestoreBackupFiles", L"labBackupRestoreBackupFiles", L"RoundedFlatSpeedButton22", TPage::BackupRestore,
     40, 40},
    {L"btnBackupRestoreRestoreFiles", L"labBackupRestoreRestoreFiles", L"RoundedFlatSpeedButton23",
     TPage::BackupRestore, 292, 40},
    {L"btnBackupLocal", L"labBackupLocal", L"RoundedFlatSpeedButton24", TPage::Backup, 40, 40},
    {L"btnBackupRemote", L"labBackupRemote", L"RoundedFlatSpeedButton25", TPage::Backup, 292, 40},
    // system configuration
    {L"btnStartUpManager", L"labStartUpManager", L"RoundedFlatSpeedButton26", TPage::SystemConfiguration, 40, 40},
    {L"btnShutDownManager", L"labShutDownManager", L"RoundedFlatSpeedButton27", TPage::SystemConfiguration, 292, 40},
    {L"btnSystemTweak", L"labSystemTweak", L"RoundedFlatSpeedButton28", TPage::SystemConfiguration, 40, 150},
    {L"btnAddRemovePrograms", L"labAddRemovePrograms", L"RoundedFlatSpeedButton30", TPage::SystemConfiguration, 292,
     150},
};

namespace {
// The help-topic button's fixed hint, from the toolbar's tables.
const wchar_t* HelpHint(std::wstring_view name) {
    // The toolbar's help-button table is searched first, then kIdleHelpButtons. An empty hint in
    // the idle table gives nullptr, and a name found in neither table also gives nullptr.
    if (const THelpButton* b = HelpButtonByName(name)) return b->hint.data();
    for (const THelpButton& b : kIdleHelpButtons)
        if (b.name == name) return b.hint.empty() ? nullptr : b.hint.data();
    return nullptr;
}

std::vector<TLayoutItem> TileLayout() {
    // Static so that the c_str() pointers stored as each row's parent outlive this call. Entry i
    // is "MainNotebook/" followed by kPageNames[i], so "CleanMyComputer" gives
    // "MainNotebook/CleanMyComputer".
    static std::array<std::wstring, kPageCount> parents = [] {
        std::array<std::wstring, kPageCount> p;
        for (int i = 0; i < kPageCount; ++i) p[i] = L"MainNotebook/" + std::wstring(kPageNames[i]);
        return p;
    }();
    std::vector<TLayoutItem> rows;
    for (const TTile& t : kTiles) {
        // PageIndex maps the tile's page to its position in kPageNames, the same order
        // MainNotebook's pages were made in.
        const wchar_t* parent = parents[PageIndex(t.page)].c_str();
        // Each tile gives three rows. The first is the 64 by 64 picture at the tile's own place.
        rows.push_back({.name = t.picture, .make = Make<TImage>, .parent = parent, .left = t.left, .top = t.top,
                        .width = 64, .height = 64});
        // The label starts 76 pixels right of the picture and 23 pixels down. A tile at (40, 56)
        // puts it at (116, 79), 160 pixels wide. PlaceHelpButtons later narrows or rewraps it.
        rows.push_back({.name = t.label, .make = Make<THyperLabel>, .parent = parent, .left = t.left + 76,
                        .top = t.top + 23, .width = 160, .height = 17});
        // The help button starts at (left + 240, top + 21), so (280, 77) for a tile at (40, 56).
        // This is only a first place, since PlaceHelpButtons moves it next to the link. Its hint
        // may be nullptr.
        rows.push_back({.name = t.help, .make = Make<TRoundedFlatSpeedButton>, .parent = parent,
                        .left = t.left + 240, .top = t.top + 21, .width = 22, .height = 22, .hint = HelpHint(t.help)});
    }
    return rows;
}
} // namespace

// The frame's rows come first and make MainNotebook, whose pages the page layout and the tile rows
// name as their parents.
void TfrmMain::BuildControls() {
    BuildLayout(*this, FrameLayout());
    BuildLayout(*this, kPageLayout);
    BuildLayout(*this, TileLayout());

    // Each Get finds a control by the name its layout row gave it, so these pointers are set only
    // after all three tables are built.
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

    // Styling comes last, since StyleTiles calls Get on every tile's picture, label and help
    // button.
    StyleControls();
    StyleTiles();
}

// Pictures, links and help buttons of the menu pages. The help buttons'
// glyph is the program's built-in one (RoundedFlatSpeedButton29 takes
// RoundedFlatSpeedButton1's during the set-up).
void TfrmMain::StyleTiles() {
    // One bitmap, loaded from the program's resources, is handed to every help button that takes
    // the built-in glyph.
    TBitmap glyph;
    glyph.LoadFromResource(Application().Instance(), L"HelpGlyph");
    for (const TTile& t : kTiles) {
        // The hand cursor marks the picture as clickable, like the link beside it.
        Get<TImage>(t.picture).SetCursor(crHandPoint);
        auto& link = Get<THyperLabel>(t.label);
        // Areas, tool entries and steps start work or leave the page.
        AddNavigationControl(Get<TImage>(t.picture));
        AddNavigationControl(link);
        // Links are drawn bold on every menu page.
        link.Font().SetStyle(fsBold);
        auto& help = Get<TRoundedFlatSpeedButton>(t.help);
        if (std::wstring_view(t.help) != L"RoundedFlatSpeedButton29") help.SetGlyph(glyph);
        // A button whose hint came out empty, including when HelpHint found no hint for it, gets
        // no hint bubble.
        help.SetShowHint(!help.Hint().empty());
    }
}

namespace {
// Where the next picture of the row (or the page's edge) begins.
int TileRowEnd(const TTile& tile) {
    // The page is 547 pixels wide, the same width as MainNotebook, and 8 pixels are kept as a
    // margin, so a tile with nothing to its right ends at 539.
    int end = 547 - 8;
    // The row end is the smallest left of the tiles on the same page and top that lie further
    // right. For the tile at (40, 56) on the main menu, the tile at (292, 56) gives 292. For (292,
    // 56), or for the lone tile at (40, 276), the result stays 539.
    for (const TTile& t : kTiles)
        if (t.page == tile.page && t.top == tile.top && t.left > tile.left) end = std::min(end, t.left);
    return end;
}
} // namespace

// Each help-topic button stands right after the link it explains, whatever
// width the link's text takes; a link too long for that breaks into two
// lines, so its button keeps clear of the next picture.
void TfrmMain::PlaceHelpButtons() {
    // kGap is the space between the link and its button. kClear is the space kept free before the
    // next picture.
    constexpr int kGap = 6, kClear = 24;
    for (const TTile& t : kTiles) {
        auto& link = Get<TLabel>(t.label);
        auto& help = Get<TControl>(t.help);
        // The room for the link is the row end minus kClear, the button, kGap and the link's left.
        // For the tile at (40, 56), with the link at 116 and a 22-pixel button, that is 292 - 24 -
        // 22 - 6 - 116 = 124 pixels. t.top + 32 is the picture's middle line, since pictures are
        // 64 tall.
        FitLinkBesidePicture(link, TileRowEnd(t) - kClear - help.Width() - kGap - link.Left(), t.top + 32);
        // The button sits kGap right of the link's right edge and is centred on the link's height.
        // With a 17-pixel link and a 22-pixel button, (17 - 22) / 2 truncates to -2, so the button
        // starts 2 pixels above the link.
        help.SetBounds(link.Left() + link.Width() + kGap, link.Top() + (link.Height() - help.Height()) / 2,
                       help.Width(), help.Height());
    }
}

} // namespace kvn
