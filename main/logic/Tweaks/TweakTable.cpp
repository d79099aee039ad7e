/*
 * Holds the tweak rows as one constant array and answers which rows and pages apply to the running
 * Windows version. The reading and writing code walks TweakTable() in array order and calls
 * AppliesTo for each row. PageEnabled decides which notebook pages can be edited. Each row names
 * its control, page, control kind and TRule. The other fields are set only where that rule or row
 * needs them, and the rest keep the defaults declared on TTweakRow.
 */
#include "logic/Tweaks/TweakTable.h"

namespace kvn::tweaks {

namespace {
using K = TControlKind;
using R = TRule;
using S = TSystems;
using T = TRoot;

// This Explorer policy key is shared by the AbsentCheck row, every PolicyFlag row and the
// NoNetHood NumberCheck row, all under the current user.
constexpr wchar_t kPolicies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
// This is the current user's desktop key, used by the menu speed, zoom animation, wallpaper and
// hung-application rows. The cursor blink row spells the path in lower case, which the registry
// treats as the same key.
constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";
// Advanced Explorer settings: the XP rows store numbers here, and the NT rows other than XP store
// Yes/No text.
constexpr wchar_t kAdvanced[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
// This local-machine key holds the NT page's automatic logon and power-down rows. The username,
// password and domain rows are written only while the automatic-logon box is checked.
constexpr wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
// BackBitmap is only read from this key, and the DeleteCheck row clears both brand values in it.
constexpr wchar_t kIEToolbar[] = L"SOFTWARE\\Microsoft\\Internet Explorer\\Toolbar";
// This is the fallback for the registered owner and organization rows when the first key does not
// hold RegisteredOwner. The organization row also probes RegisteredOwner, so both edits resolve to
// the same key. The SourcePath row spells the same path itself but probes SourcePath.
constexpr wchar_t kNTCurrentVersion[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";

// Row order is the reading and writing order, and the automatic-logon box comes before the fields
// that depend on it. Each Start-menu control has three rows for different systems: the XP row
// stores 2/1 or 1/0 and tests with Equals, the NT-but-not-XP row stores Yes/No, and the Windows 9x
// row makes or removes a folder. For NoNetHood the check means shown, so checking writes 0, and
// AtMostZero reads 0 or less as checked. Only the chkOpenExplorerForMyComputer row may create its
// key.
const TTweakRow kRows[] = {
    // 0 Explorer
    {.control = L"FlatComboBox1", .page = 0, .kind = K::Combo, .rule = R::StreamsView,
     .key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Streams", .value = L"(Default)",
     .caption = L"labTweakFolderView"},
    {.control = L"chkInstantRefresh", .page = 0, .kind = K::Check, .rule = R::NumberCheck, .root = T::LocalMachine,
     .key = L"System\\CurrentControlSet\\Control\\Update", .value = L"UpdateMode", .on = L"1", .off = L"0",
     .test = TNumberTest::Positive},
    {.control = L"chkDLLFilesShowTheirOwnIcons", .page = 0, .kind = K::Check, .rule = R::TextCheck,
     .root = T::ClassesRoot, .key = L"cplfile\\DefaultIcon", .value = L"(Default)", .on = L"%1", .off = L"cplfile"},
    {.control = L"chkRemoveTheShortcutToPrefix", .page = 0, .kind = K::Check, .rule = R::ExistsCheck,
     .root = T::Users, .key = L".Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", .value = L"link"},
    {.control = L"chkSaveWindowSettings", .page = 0, .kind = K::Check, .rule = R::AbsentCheck, .key = kPolicies,
     .value = L"NoSaveSetting"},
    {.control = L"chkEnabletheCDROMAutorunFeature", .page = 0, .kind = K::Check, .rule = R::NumberCheck,
     .root = T::LocalMachine, .key = L"SYSTEM\\CurrentControlSet\\Services\\CDRom", .value = L"Autorun", .on = L"1",
     .off = L"0"},
    // 1 Interface
    {.control = L"edMenuSpeed", .page = 1, .kind = K::Spin, .rule = R::NumberText, .key = kDesktop,
     .value = L"MenuShowDelay", .caption = L"labMenuSpeed"},
    {.control = L"labTurnOffWindowsZoomingAnimation", .page = 1, .kind = K::Check, .rule = R::MinAnimate,
     .key = kDesktop, .value = L"MinAnimate", .on = L"0", .off = L"1"},
    // 2 IE
    {.control = L"edSearchPage", .page = 2, .kind = K::Edit, .rule = R::Text,
     .key = L"Software\\Microsoft\\Internet Explorer\\Main", .value = L"SearchPage", .caption = L"labSearchPage"},
    {.control = L"edIETitle", .page = 2, .kind = K::Edit, .rule = R::Text, .root = T::LocalMachine,
     .key = L"SOFTWARE\\Microsoft\\Internet Explorer\\Main", .value = L"Window Title", .caption = L"labIETitle"},
    {.control = L"edBackBitmap", .page = 2, .kind = K::Edit, .rule = R::TextReadOnly, .key = kIEToolbar,
     .value = L"BackBitmap", .caption = L"labBackBitmap"},
    {.control = L"chkRestoretheAnimateInternetExplorerLogo", .page = 2, .kind = K::Check, .rule = R::DeleteCheck,
     .key = kIEToolbar, .value = L"BrandBitmap", .value2 = L"SmBrandBitmap"},
    // 3 Mouse
    {.control = L"edCursorBlinkRate", .page = 3, .kind = K::Edit, .rule = R::IntegerText,
     .key = L"Control Panel\\desktop", .value = L"CursorBlinkRate", .caption = L"labCursorBlinkRate"},
    {.control = L"chkEnableActivewindowTracking", .page = 3, .kind = K::Check, .rule = R::NumberCheck,
     .key = L"Control Panel\\Mouse", .value = L"ActiveWindowTracking", .on = L"1", .off = L"0"},
    // 4 StartMenu
    {.control = L"chkRemoveDocumentsFromStartMenu", .page = 4, .kind = K::Check, .rule = R::PolicyFlag,
     .key = kPolicies, .value = L"NoRecentDocsMenu"},
    {.control = L"chkRemoveFavoritesFromStartMenu", .page = 4, .kind = K::Check, .rule = R::PolicyFlag,
     .key = kPolicies, .value = L"NoFavoritesMenu"},
    {.control = L"chkRemoveFindFromStartMenu", .page = 4, .kind = K::Check, .rule = R::PolicyFlag, .key = kPolicies,
     .value = L"NoFind"},
    {.control = L"chkRemoveLogOffFromStartMenu", .page = 4, .kind = K::Check, .rule = R::PolicyFlag,
     .key = kPolicies, .value = L"NoLogOff"},
    {.control = L"chkRemoveRunFromStartMenu", .page = 4, .kind = K::Check, .rule = R::PolicyFlag, .key = kPolicies,
     .value = L"NoRun"},
    {.control = L"chkControlPanelInStartMenu", .page = 4, .kind = K::Check, .rule = R::NumberCheck,
     .systems = S::XP, .key = kAdvanced, .value = L"Start_ShowControlPanel", .on = L"2", .off = L"1",
     .test = TNumberTest::Equals},
    {.control = L"chkControlPanelInStartMenu", .page = 4, .kind = K::Check, .rule = R::YesNoCheck,
     .systems = S::NTNotXP, .key = kAdvanced, .value = L"CascadeControlPanel"},
    {.control = L"chkControlPanelInStartMenu", .page = 4, .kind = K::Check, .rule = R::ProgramsFolder,
     .systems = S::Win9x, .value = L"Control Panel.{21EC2020-3AEA-1069-A2DD-08002B30309D}"},
    {.control = L"chkPrintersInStartMenu", .page = 4, .kind = K::Check, .rule = R::NumberCheck, .systems = S::XP,
     .key = kAdvanced, .value = L"Start_ShowPrinters", .on = L"1", .off = L"0", .test = TNumberTest::Equals},
    {.control = L"chkPrintersInStartMenu", .page = 4, .kind = K::Check, .rule = R::YesNoCheck,
     .systems = S::NTNotXP, .key = kAdvanced, .value = L"CascadePrinters"},
    {.control = L"chkPrintersInStartMenu", .page = 4, .kind = K::Check, .rule = R::ProgramsFolder,
     .systems = S::Win9x, .value = L"Printers.{2227A280-3AEA-1069-A2DE-08002B30309D}"},
    // 5 System
    {.control = L"edRegisteredOwner", .page = 5, .kind = K::Edit, .rule = R::Text, .root = T::LocalMachine,
     .key = L"Software\\Microsoft\\Windows\\CurrentVersion", .value = L"RegisteredOwner",
     .fallbackKey = kNTCurrentVersion, .probe = L"RegisteredOwner", .caption = L"labRegisteredOwner"},
    {.control = L"edRegisteredOrganization", .page = 5, .kind = K::Edit, .rule = R::Text, .root = T::LocalMachine,
     .key = L"Software\\Microsoft\\Windows\\CurrentVersion", .value = L"RegisteredOrganization",
     .fallbackKey = kNTCurrentVersion, .probe = L"RegisteredOwner", .caption = L"labRegisteredOrganization"},
    {.control = L"edSetupSourcePath", .page = 5, .kind = K::Edit, .rule = R::Text, .root = T::LocalMachine,
     .key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup", .value = L"SourcePath",
     .fallbackKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", .probe = L"SourcePath",
     .caption = L"labSetupSourcePath"},
    // 6 Desktop
    {.control = L"chkOpenExplorerForMyComputer", .page = 6, .kind = K::Check, .rule = R::TextCheck,
     .root = T::ClassesRoot, .key = L"CLSID\\{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\shell\\LaunchExplorer\\command",
     .value = L"(Default)", .on = L"explorer /e", .off = L"", .createKeyOnWrite = true},
    {.control = L"chkShowNetworkNeighborhood", .page = 6, .kind = K::Check, .rule = R::NumberCheck,
     .key = kPolicies, .value = L"NoNetHood", .on = L"0", .off = L"1", .test = TNumberTest::AtMostZero},
    {.control = L"edWallpaperPosition", .page = 6, .kind = K::Combo, .rule = R::NumberIndex, .key = kDesktop,
     .value = L"WallpaperStyle", .caption = L"labWallpaperPosition"},
    {.control = L"edWallPaperOriginX", .page = 6, .kind = K::Edit, .rule = R::NumberEdit, .key = kDesktop,
     .value = L"WallpaperOriginX", .caption = L"labWallPaperOrigin"},
    {.control = L"edWallPaperOriginY", .page = 6, .kind = K::Edit, .rule = R::NumberEdit, .key = kDesktop,
     .value = L"WallpaperOriginY", .caption = L"labWallPaperOrigin"},
    // 8 Win NT/2000/XP
    {.control = L"chkTweakLogonEnabled", .page = kWinNTPage, .kind = K::Check, .rule = R::TextCheck,
     .systems = S::NT, .root = T::LocalMachine, .key = kWinlogon, .value = L"AutoAdminLogon", .on = L"1",
     .off = L"0"},
    {.control = L"edTweakLogonUsername", .page = kWinNTPage, .kind = K::Edit, .rule = R::Text, .systems = S::NT,
     .root = T::LocalMachine, .key = kWinlogon, .value = L"DefaultUserName",
     .onlyWhenChecked = L"chkTweakLogonEnabled", .caption = L"labTweakLogonUsername"},
    {.control = L"edTweakLogonPassword", .page = kWinNTPage, .kind = K::Edit, .rule = R::TextWriteOnly,
     .systems = S::NT, .root = T::LocalMachine, .key = kWinlogon, .value = L"DefaultPassword",
     .onlyWhenChecked = L"chkTweakLogonEnabled", .caption = L"labTweakLogonPassword"},
    {.control = L"edTweakLogonDomain", .page = kWinNTPage, .kind = K::Edit, .rule = R::Text, .systems = S::NT,
     .root = T::LocalMachine, .key = kWinlogon, .value = L"DefaultDomainName",
     .onlyWhenChecked = L"chkTweakLogonEnabled", .caption = L"labTweakLogonDomain"},
    {.control = L"chkTweakPowerDownAfterShutDown", .page = kWinNTPage, .kind = K::Check, .rule = R::TextCheck,
     .systems = S::NT, .root = T::LocalMachine, .key = kWinlogon, .value = L"PowerdownAfterShutdown", .on = L"1",
     .off = L"0"},
    {.control = L"chkTweakClearPageFile", .page = kWinNTPage, .kind = K::Check, .rule = R::NumberCheck,
     .systems = S::NT, .root = T::LocalMachine,
     .key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management",
     .value = L"ClearPageFileAtShutdown", .on = L"1", .off = L"0"},
    {.control = L"chkTweakShutdownHungApps", .page = kWinNTPage, .kind = K::Check, .rule = R::TextCheck,
     .systems = S::NT, .key = kDesktop, .value = L"AutoEndTasks", .on = L"1", .off = L"0"},
};
} // namespace

// Returns a view of the static array, valid for the whole program. Callers may keep row addresses,
// as the failed list of a write does.
std::span<const TTweakRow> TweakTable() { return kRows; }

// Each TSystems value maps to the version tests of WindowsVersion.h. NTNotXP is the NT platform
// minus XP, so the XP and NTNotXP rows never both apply.
bool AppliesTo(TSystems systems, const TWindowsVersion& v) {
    switch (systems) {
    case TSystems::All: return true;
    case TSystems::Win9x: return IsWin9x(v);
    case TSystems::NT: return IsNTPlatform(v);
    case TSystems::XP: return IsWindowsXP(v);
    case TSystems::NTNotXP: return IsNTPlatform(v) && !IsWindowsXP(v);
    }
    // This is reached only for a value outside the enum, and such a row never applies.
    return false;
}

// The boot page is enabled only on Windows 9x and the NT page only on the NT platform, while every
// other page is always enabled.
bool PageEnabled(int page, const TWindowsVersion& v) {
    if (page == kBootPage) return IsWin9x(v);
    if (page == kWinNTPage) return IsNTPlatform(v);
    return true;
}

} // namespace kvn::tweaks
