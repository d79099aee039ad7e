// Each tweak's control read from and written to its value, on a scratch
// copy of the keys: the rule of every row, the type each value is kept in.
#include <gtest/gtest.h>

#include <set>

#include "TweakTestSupport.h"
#include "core/Strings.h"

using namespace kvn::tweaks;
using namespace tweaktest;

namespace {

// Each helper sets one field with a designated initializer and leaves the other fields at their
// defaults, so cases compare only what they mean to compare.
TTweakState Check(bool on) { return {.checked = on}; }
TTweakState Index(int n) { return {.number = n}; }
TTweakState Text(const wchar_t* text) { return {.text = text}; }

// Returns the first row whose control matches and that applies to the version. Some controls have
// one row per system: the Control Panel checkbox is stored as a DWORD on XP and as text on 2000.
// Throws if no row fits.
const TTweakRow& RowOf(const wchar_t* control, const kvn::TWindowsVersion& v) {
    for (const TTweakRow& row : TweakTable())
        if (std::wstring_view(row.control) == control && AppliesTo(row.systems, v)) return row;
    throw std::runtime_error("no row");
}

struct Case {
    const char* what;
    const wchar_t* control;
    kvn::TWindowsVersion version;
    std::optional<TRegValue> stored;    // nullopt: the key is there, the value not
    TTweakState before;                 // the control before reading
    TTweakState read;                   // after reading
    TTweakState changed;                // as the user leaves it
    std::optional<TRegValue> written;   // the value after OK; nullopt: none
};

// Four zero bytes, the value the shortcut-prefix checkbox writes when it is checked.
const TRegValue kFourZeros = Binary({0, 0, 0, 0});

// Each case traces one control through reading and then writing. In the folder-view case, the
// character at index 13 of "03,00,00,00,04,..." is '4', which reads as Index(3); writing Index(0)
// puts '1' there, so the digit is the index plus one. The before field shows whether reading
// touches the control when the value is missing: a missing zoom value keeps the box, while a
// missing domain clears the text. A written value of nullopt means the value is gone afterwards or
// was never made.
const Case kCases[] = {
    {"folder view: the digit after 13 characters", L"FlatComboBox1", kXP, Sz(L"03,00,00,00,04,00,00,00"), Index(0),
     Index(3), Index(0), Sz(L"03,00,00,00,01,00,00,00")},
    {"folder view: missing text is the list", L"FlatComboBox1", kXP, std::nullopt, Index(0), Index(2), Index(3),
     Sz(L"03,00,00,00,04,00,00,00")},
    {"instant refresh", L"chkInstantRefresh", kXP, Dword(1), Check(false), Check(true), Check(false), Dword(0)},
    {"control-panel icons", L"chkDLLFilesShowTheirOwnIcons", kXP, Sz(L"%1"), Check(false), Check(true),
     Check(false), Sz(L"cplfile")},
    {"control-panel icons keep their expandable type", L"chkDLLFilesShowTheirOwnIcons", kXP,
     Sz(L"cplfile", REG_EXPAND_SZ), Check(true), Check(false), Check(true), Sz(L"%1", REG_EXPAND_SZ)},
    {"shortcut prefix off: the value is there", L"chkRemoveTheShortcutToPrefix", kXP, Binary({1, 2}), Check(false),
     Check(true), Check(false), std::nullopt},
    {"shortcut prefix: four zero bytes", L"chkRemoveTheShortcutToPrefix", kXP, std::nullopt, Check(true),
     Check(false), Check(true), kFourZeros},
    {"window settings saved when no policy", L"chkSaveWindowSettings", kXP, Dword(1), Check(true), Check(false),
     Check(true), std::nullopt},
    {"window settings: unchecking writes nothing", L"chkSaveWindowSettings", kXP, std::nullopt, Check(false),
     Check(true), Check(false), std::nullopt},
    {"autorun: any number but 0 is on", L"chkEnabletheCDROMAutorunFeature", kXP, Dword(0x100), Check(false),
     Check(true), Check(false), Dword(0)},
    {"menu delay is a number in text", L"edMenuSpeed", kXP, Sz(L"400"), Index(20), Index(400), Index(50), Sz(L"50")},
    {"menu delay that is no number is not read", L"edMenuSpeed", kXP, Sz(L"fast"), Index(20), Index(20), Index(0),
     Sz(L"0")},
    {"zoom animation off: \"0\"", L"labTurnOffWindowsZoomingAnimation", kXP, Sz(L"0"), Check(false), Check(true),
     Check(false), Sz(L"1")},
    {"zoom animation: empty text is on", L"labTurnOffWindowsZoomingAnimation", kXP, Sz(L""), Check(true),
     Check(false), Check(true), Sz(L"0")},
    {"zoom animation: missing value keeps the box", L"labTurnOffWindowsZoomingAnimation", kXP, std::nullopt,
     Check(true), Check(true), Check(false), Sz(L"1")},
    {"search page", L"edSearchPage", kXP, Sz(L"http://a.example/"), Text(L""), Text(L"http://a.example/"),
     Text(L"http://b.example/"), Sz(L"http://b.example/")},
    {"browser window title", L"edIETitle", kXP, Sz(L"Browser"), Text(L""), Text(L"Browser"), Text(L""), Sz(L"")},
    {"setup files", L"edSetupSourcePath", kXP, Sz(L"D:\\I386"), Text(L""), Text(L"D:\\I386"), Text(L"E:\\"),
     Sz(L"E:\\")},
    {"toolbar picture is only read", L"edBackBitmap", kXP, Sz(L"C:\\back.bmp"), Text(L""), Text(L"C:\\back.bmp"),
     Text(L"C:\\other.bmp"), Sz(L"C:\\back.bmp")},
    {"cursor blink rate", L"edCursorBlinkRate", kXP, Sz(L"530"), Text(L""), Text(L"530"), Text(L" -1 "), Sz(L"-1")},
    {"active window tracking", L"chkEnableActivewindowTracking", kXP, Dword(1), Check(false), Check(true),
     Check(false), Dword(0)},
    {"no Run: checking sets 1", L"chkRemoveRunFromStartMenu", kXP, Dword(0), Check(true), Check(false),
     Check(true), Dword(1)},
    {"no Documents", L"chkRemoveDocumentsFromStartMenu", kXP, Dword(1), Check(false), Check(true), Check(false),
     std::nullopt},
    {"no Favorites", L"chkRemoveFavoritesFromStartMenu", kXP, std::nullopt, Check(false), Check(false),
     Check(true), Dword(1)},
    {"no Find", L"chkRemoveFindFromStartMenu", kXP, Dword(1), Check(false), Check(true), Check(false), std::nullopt},
    {"no Log Off", L"chkRemoveLogOffFromStartMenu", kXP, Dword(0), Check(false), Check(false), Check(true),
     Dword(1)},
    {"no Run: unchecking deletes", L"chkRemoveRunFromStartMenu", kXP, Dword(1), Check(false), Check(true),
     Check(false), std::nullopt},
    {"control panel on XP: 2", L"chkControlPanelInStartMenu", kXP, Dword(2), Check(false), Check(true),
     Check(false), Dword(1)},
    {"control panel on 2000: yes in any case", L"chkControlPanelInStartMenu", k2000, Sz(L"YES"), Check(false),
     Check(true), Check(false), Sz(L"No")},
    {"printers on XP: 1", L"chkPrintersInStartMenu", kXP, Dword(0), Check(true), Check(false), Check(true),
     Dword(1)},
    {"printers on 2000", L"chkPrintersInStartMenu", k2000, Sz(L"No"), Check(true), Check(false), Check(true),
     Sz(L"Yes")},
    {"network neighborhood hidden by 1", L"chkShowNetworkNeighborhood", kXP, Dword(1), Check(true), Check(false),
     Check(true), Dword(0)},
    {"wallpaper style kept as text", L"edWallpaperPosition", kXP, Sz(L"2"), Index(-1), Index(2), Index(1),
     Sz(L"1")},
    {"wallpaper origin: \"0\" when none is read", L"edWallPaperOriginX", kXP, std::nullopt, Text(L""), Text(L"0"),
     Text(L"15"), Dword(15)},
    {"wallpaper origin kept as text", L"edWallPaperOriginY", kXP, Sz(L"7"), Text(L""), Text(L"7"), Text(L"8"),
     Sz(L"8")},
    {"automatic logon", L"chkTweakLogonEnabled", kXP, Sz(L"1"), Check(false), Check(true), Check(false), Sz(L"0")},
    {"automatic logon user", L"edTweakLogonUsername", kXP, Sz(L"Anna"), Text(L""), Text(L"Anna"), Text(L"Bert"),
     Sz(L"Bert")},
    {"automatic logon domain", L"edTweakLogonDomain", kXP, std::nullopt, Text(L"x"), Text(L""), Text(L"HOME"),
     Sz(L"HOME")},
    {"automatic logon password is never shown", L"edTweakLogonPassword", kXP, Sz(L"secret"), Text(L"left"),
     Text(L""), Text(L""), Sz(L"secret")},
    {"power down", L"chkTweakPowerDownAfterShutDown", kXP, Sz(L"0"), Check(true), Check(false), Check(true),
     Sz(L"1")},
    {"clear the page file", L"chkTweakClearPageFile", kXP, Dword(1), Check(false), Check(true), Check(false),
     Dword(0)},
    {"end hung programs", L"chkTweakShutdownHungApps", kXP, Sz(L"1"), Check(false), Check(true), Check(false),
     Sz(L"0")},
};

} // namespace

// Cases the table cannot express have their own tests below.
TEST(TweakValues, EachControlReadsAndWritesItsValue) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh scratch tree, so no case sees the values of another.
        ScratchTweaks scratch(c.version);
        const TTweakRow& row = RowOf(c.control, c.version);
        // The key is always made, so a stored value of nullopt means the key is present and only
        // the value is absent.
        scratch.MakeKey(row.root, row.key);
        if (c.stored) scratch.Set(row.root, row.key, row.value, *c.stored);

        TTweakSnapshot snapshot;
        // The control is preset before reading so the case can tell whether reading overwrote it
        // or left it alone.
        snapshot.controls[c.control] = c.before;
        ReadTweaks(scratch.env, snapshot);
        EXPECT_EQ(snapshot.controls[c.control], c.read);

        // A row gated by another checkbox is written only while that box is checked. Setting the
        // box in the baseline, which the changed snapshot copies, turns on the write without
        // making the box itself a change.
        if (row.onlyWhenChecked) snapshot.controls[row.onlyWhenChecked].checked = true;   // written while checked
        TTweakSnapshot now = snapshot;
        now.controls[c.control] = c.changed;
        TTweakWrite result = WriteTweaks(scratch.env, snapshot, now);
        EXPECT_TRUE(result.failed.empty());
        // Comparing optionals: nullopt expects the value to be deleted, or never created.
        EXPECT_EQ(scratch.Get(row.root, row.key, row.value), c.written);
    }
}

// Every control of the table is read and written by a case above or by a
// test of its own below (the folders of Windows 9x: StartMenuFolders).
TEST(TweakValues, EveryControlIsCovered) {
    std::set<std::wstring> covered;
    // Every control that has a case in the table counts as covered.
    for (const Case& c : kCases) covered.insert(c.control);
    // These controls are covered by their own tests below.
    for (const wchar_t* own : {L"chkRestoretheAnimateInternetExplorerLogo", L"edRegisteredOwner",
                               L"edRegisteredOrganization", L"chkOpenExplorerForMyComputer"})
        covered.insert(own);
    // A row added to the table without a case or its own test fails here.
    for (const TTweakRow& row : TweakTable())
        EXPECT_TRUE(covered.contains(row.control)) << kv::WideToAnsi(row.control);
}

TEST(TweakValues, IELogoCheckDeletesBothPictures) {
    ScratchTweaks scratch(kXP);
    const TTweakRow& row = RowOf(L"chkRestoretheAnimateInternetExplorerLogo", kXP);
    scratch.Set(row.root, row.key, L"BrandBitmap", Sz(L"a.bmp"));
    scratch.Set(row.root, row.key, L"SmBrandBitmap", Sz(L"b.bmp"));
    TTweakSnapshot read;
    // Preset to checked, to show that reading resets the box whatever is stored.
    read.controls[row.control] = Check(true);
    ReadTweaks(scratch.env, read);
    EXPECT_FALSE(read.controls[row.control].checked) << "always read unchecked";
    TTweakSnapshot now = read;
    now.controls[row.control] = Check(true);
    EXPECT_TRUE(WriteTweaks(scratch.env, read, now).failed.empty());
    // Checking the box deletes both pictures; an empty optional means the value is gone.
    EXPECT_FALSE(scratch.Get(row.root, row.key, L"BrandBitmap"));
    EXPECT_FALSE(scratch.Get(row.root, row.key, L"SmBrandBitmap"));
}

TEST(TweakValues, OwnerAndSourcePathComeFromTheKeyThatHoldsThem) {
    const std::wstring windows = L"Software\\Microsoft\\Windows\\CurrentVersion";
    const std::wstring nt = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
    for (bool inWindowsKey : {false, true}) {
        SCOPED_TRACE(inWindowsKey ? "Windows key" : "Windows NT key");
        ScratchTweaks scratch(kXP);
        const std::wstring& holder = inWindowsKey ? windows : nt;
        // The Windows key is always made, so when the values sit in the NT key, reading has to
        // pass over an existing but empty key to find them.
        scratch.MakeKey(TRoot::LocalMachine, windows);
        scratch.Set(TRoot::LocalMachine, holder, L"RegisteredOwner", Sz(L"Anna"));
        scratch.Set(TRoot::LocalMachine, holder, L"RegisteredOrganization", Sz(L"Keel"));
        TTweakSnapshot read;
        ReadTweaks(scratch.env, read);
        EXPECT_EQ(read.controls[L"edRegisteredOwner"].text, L"Anna");
        EXPECT_EQ(read.controls[L"edRegisteredOrganization"].text, L"Keel");
        TTweakSnapshot now = read;
        now.controls[L"edRegisteredOrganization"].text = L"Haven";
        EXPECT_TRUE(WriteTweaks(scratch.env, read, now).failed.empty());
        EXPECT_EQ(scratch.Get(TRoot::LocalMachine, holder, L"RegisteredOrganization"), Sz(L"Haven"));
        const std::wstring& other = inWindowsKey ? nt : windows;
        // The write goes back to the key the value came from and adds nothing to the other key.
        EXPECT_FALSE(scratch.Get(TRoot::LocalMachine, other, L"RegisteredOrganization"));
    }
}

TEST(TweakValues, MyComputerCommandKeyIsMadeOnlyByWriting) {
    ScratchTweaks scratch(kXP);
    const TTweakRow& row = RowOf(L"chkOpenExplorerForMyComputer", kXP);
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    EXPECT_FALSE(scratch.KeyExists(row.root, row.key)) << "reading makes no key";
    // Only the scratch key's own entry is present, so reading made neither the command key nor any
    // of its parent keys.
    EXPECT_EQ(scratch.Dump().size(), 1u) << "nothing at all below the scratch key";
    TTweakSnapshot now = read;
    now.controls[row.control] = Check(true);
    EXPECT_TRUE(WriteTweaks(scratch.env, read, now).failed.empty());
    // Checking the box creates the key during the write and sets the command under the name
    // "(Default)".
    EXPECT_EQ(scratch.Get(row.root, row.key, L"(Default)"), Sz(L"explorer /e"));
}
