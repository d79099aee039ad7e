/*
 * Supplies the fixed table from which the system-tweaks controls are made: each row names a
 * control, the class it is made as, its parent, and its place and size. A parent is either a
 * notebook page path or the name of a group box row in the same table, and each group box row
 * comes ahead of the rows placed in it. The Check, Label and Box helpers fill in the sizes most
 * rows share, so most rows give only a name and a top. TweaksLayout hands the table out as a span,
 * which the tweaks tool passes to BuildLayout before it looks any of these controls up by name.
 */
#include "tools/Tweaks/TweaksLayout.h"

#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

// The tool's own page on the main notebook, which holds the selector, the category title and OK.
constexpr const wchar_t* kPage = L"MainNotebook/SystemTweak";
// Each of these paths names a page of RegTweakNotebook; the table hangs the settings rows on them
// but makes no row for the notebook.
constexpr const wchar_t* kExplorer = L"RegTweakNotebook/Explorer";
constexpr const wchar_t* kInterface = L"RegTweakNotebook/Interface";
constexpr const wchar_t* kIE = L"RegTweakNotebook/IE";
constexpr const wchar_t* kMouse = L"RegTweakNotebook/Mouse";
constexpr const wchar_t* kStartMenu = L"RegTweakNotebook/StartMenu";
constexpr const wchar_t* kSystem = L"RegTweakNotebook/System";
constexpr const wchar_t* kDesktop = L"RegTweakNotebook/Desktop";
constexpr const wchar_t* kBoot = L"RegTweakNotebook/BootMenu";
constexpr const wchar_t* kWinNT = L"RegTweakNotebook/Win NT/2000/XP";

// kX is the left margin inside a page, and kCheckW is the width of a check box, a label and a
// full-width edit.
constexpr int kX = 12, kCheckW = 330, kCheckH = 18, kLabelH = 14;

// The width shrinks by the indent, so the right edge stays at kX + kCheckW. At the default left of
// 12 the box is 330 wide and ends at 342; at a left of 30 it would be 312 wide and still end at
// 342.
TLayoutItem Check(const wchar_t* name, const wchar_t* parent, int top, int left = kX) {
    return {.name = name, .make = Make<TFlatCheckBox>, .parent = parent, .left = left, .top = top,
            .width = kCheckW - (left - kX), .height = kCheckH};
}
TLayoutItem Label(const wchar_t* name, const wchar_t* parent, int top, int left = kX, int width = kCheckW) {
    return {.name = name, .make = Make<TLabel>, .parent = parent, .left = left, .top = top, .width = width,
            .height = kLabelH};
}
// Unlike Check and Label, this takes the left before the top, and the height is always 21.
template <typename T>
TLayoutItem Box(const wchar_t* name, const wchar_t* parent, int left, int top, int width) {
    return {.name = name, .make = Make<T>, .parent = parent, .left = left, .top = top, .width = width, .height = 21};
}

// In the settings rows, an input sits 18 below its label (label at 14, input at 32), and check
// boxes step down by 26 (72, 98, 124). On the boot page each delay label runs from 12 to 252, and
// its spin box starts at 262. The radio buttons and logon fields are placed relative to their
// group box; the logon edits start at 118, right of the 100-wide labels at 14. The tool turns on
// word wrap for the 46-high password note.
const TLayoutItem kLayout[] = {
    {.name = L"lvSystemTweakSelector", .make = Make<TTreeList>, .parent = kPage, .left = 8, .top = 30, .width = 170,
     .height = 342},
    {.name = L"labRegTweakCategory", .make = Make<TLabel>, .parent = kPage, .left = 186 + kX, .top = 8, .width = 341,
     .height = 16, .flags = lfFixedSize},
    {.name = L"btnSystemTweakOK", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 38, .top = 383,
     .width = 110, .height = 22, .tag = -1},

    Label(L"labTweakFolderView", kExplorer, 14),
    Box<TComboBox>(L"FlatComboBox1", kExplorer, kX, 32, 200),
    Check(L"chkInstantRefresh", kExplorer, 72),
    Check(L"chkDLLFilesShowTheirOwnIcons", kExplorer, 98),
    Check(L"chkRemoveTheShortcutToPrefix", kExplorer, 124),
    Check(L"chkSaveWindowSettings", kExplorer, 150),
    Check(L"chkEnabletheCDROMAutorunFeature", kExplorer, 176),

    Label(L"labMenuSpeed", kInterface, 14),
    Box<TSpinEdit>(L"edMenuSpeed", kInterface, kX, 32, 90),
    Check(L"labTurnOffWindowsZoomingAnimation", kInterface, 72),

    Label(L"labSearchPage", kIE, 14),
    Box<TEdit>(L"edSearchPage", kIE, kX, 32, kCheckW),
    Label(L"labIETitle", kIE, 66),
    Box<TEdit>(L"edIETitle", kIE, kX, 84, kCheckW),
    Label(L"labBackBitmap", kIE, 118),
    Box<TEdit>(L"edBackBitmap", kIE, kX, 136, kCheckW),
    Check(L"chkRestoretheAnimateInternetExplorerLogo", kIE, 176),

    Label(L"labCursorBlinkRate", kMouse, 14),
    Box<TEdit>(L"edCursorBlinkRate", kMouse, kX, 32, 90),
    Check(L"chkEnableActivewindowTracking", kMouse, 72),

    Check(L"chkRemoveDocumentsFromStartMenu", kStartMenu, 14),
    Check(L"chkRemoveFavoritesFromStartMenu", kStartMenu, 40),
    Check(L"chkRemoveFindFromStartMenu", kStartMenu, 66),
    Check(L"chkRemoveLogOffFromStartMenu", kStartMenu, 92),
    Check(L"chkRemoveRunFromStartMenu", kStartMenu, 118),
    Check(L"chkControlPanelInStartMenu", kStartMenu, 158),
    Check(L"chkPrintersInStartMenu", kStartMenu, 184),

    Label(L"labRegisteredOwner", kSystem, 14),
    Box<TEdit>(L"edRegisteredOwner", kSystem, kX, 32, kCheckW),
    Label(L"labRegisteredOrganization", kSystem, 66),
    Box<TEdit>(L"edRegisteredOrganization", kSystem, kX, 84, kCheckW),
    Label(L"labSetupSourcePath", kSystem, 118),
    Box<TEdit>(L"edSetupSourcePath", kSystem, kX, 136, kCheckW),

    Check(L"chkOpenExplorerForMyComputer", kDesktop, 14),
    Check(L"chkShowNetworkNeighborhood", kDesktop, 40),
    Label(L"labWallpaperPosition", kDesktop, 80),
    Box<TComboBox>(L"edWallpaperPosition", kDesktop, kX, 98, 150),
    Label(L"labWallPaperOrigin", kDesktop, 138),
    Box<TEdit>(L"edWallPaperOriginX", kDesktop, kX, 156, 70),
    Box<TEdit>(L"edWallPaperOriginY", kDesktop, kX + 80, 156, 70),

    {.name = L"FlatGroupBox5", .make = Make<TGroupBox>, .parent = kBoot, .left = kX, .top = 8, .width = kCheckW,
     .height = 100},
    {.name = L"radBootNormal", .make = Make<TRadioButton>, .parent = L"FlatGroupBox5", .left = 14, .top = 24,
     .width = 300, .height = kCheckH},
    {.name = L"radBootSafe", .make = Make<TRadioButton>, .parent = L"FlatGroupBox5", .left = 14, .top = 48,
     .width = 300, .height = kCheckH},
    {.name = L"radBootDos", .make = Make<TRadioButton>, .parent = L"FlatGroupBox5", .left = 14, .top = 72,
     .width = 300, .height = kCheckH},
    Check(L"chkBootWarnSafe", kBoot, 124),
    Check(L"chkBootShowLogo", kBoot, 150),
    Check(L"chkBootKeys", kBoot, 176),
    Check(L"chkBootAutoMenu", kBoot, 202),
    Label(L"labBootDelay", kBoot, 243, kX, 240),
    Box<TSpinEdit>(L"edBootDelay", kBoot, 262, 240, 70),
    Label(L"labBootShow", kBoot, 273, kX, 240),
    Box<TSpinEdit>(L"edBootShow", kBoot, 262, 270, 70),

    Check(L"chkTweakLogonEnabled", kWinNT, 10),
    {.name = L"FlatGroupBox4", .make = Make<TGroupBox>, .parent = kWinNT, .left = kX, .top = 36, .width = kCheckW,
     .height = 172},
    Label(L"labTweakLogonUsername", L"FlatGroupBox4", 27, 14, 100),
    Box<TEdit>(L"edTweakLogonUsername", L"FlatGroupBox4", 118, 24, 196),
    Label(L"labTweakLogonPassword", L"FlatGroupBox4", 57, 14, 100),
    Box<TMaskEdit>(L"edTweakLogonPassword", L"FlatGroupBox4", 118, 54, 196),
    Label(L"labTweakLogonDomain", L"FlatGroupBox4", 87, 14, 100),
    Box<TEdit>(L"edTweakLogonDomain", L"FlatGroupBox4", 118, 84, 196),
    {.name = L"labTweakLogonPasswordNote", .make = Make<TLabel>, .parent = L"FlatGroupBox4", .left = 14, .top = 116,
     .width = 300, .height = 46, .flags = lfFixedSize},
    Check(L"chkTweakPowerDownAfterShutDown", kWinNT, 224),
    Check(L"chkTweakClearPageFile", kWinNT, 250),
    Check(L"chkTweakShutdownHungApps", kWinNT, 276),
};

} // namespace

// The span views the static table, so it stays valid for the whole run, and every call sees the
// same rows.
std::span<const TLayoutItem> TweaksLayout() { return kLayout; }

} // namespace kvn
