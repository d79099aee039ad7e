// Only what the user changed is written: an untouched page writes nothing,
// a changed control only its own value; the families' pages are read and
// written on their systems only; bad numbers and failed writes are told.
#include <gtest/gtest.h>

#include "TweakTestSupport.h"
#include "core/Strings.h"

using namespace kvn::tweaks;
using namespace tweaktest;

namespace {

// A value in the key of every row that has one, so every tweak reads.
void FillEveryKey(const ScratchTweaks& s) {
    // Makes each row's key, and its fallback key when it has one, below the scratch redirect, so
    // that every read finds a key. Rows with the ProgramsFolder rule get no registry key here.
    for (const TTweakRow& row : TweakTable()) {
        if (row.rule == TRule::ProgramsFolder) continue;
        s.MakeKey(row.root, row.key);
        if (row.fallbackKey) s.MakeKey(row.root, row.fallbackKey);
    }
    const std::wstring policies = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
    const std::wstring desktop = L"Control Panel\\Desktop";
    const std::wstring winlogon = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    // The tests below depend on these values. NoRun and NoNetHood are stored as DWORDs and the
    // desktop settings as text. Winlogon gets automatic logon on, with an account and a password
    // stored, so the logon test can see the password kept but never shown.
    s.Set(TRoot::CurrentUser, policies, L"NoRun", Dword(1));
    s.Set(TRoot::CurrentUser, policies, L"NoNetHood", Dword(0));
    s.Set(TRoot::CurrentUser, desktop, L"MenuShowDelay", Sz(L"400"));
    s.Set(TRoot::CurrentUser, desktop, L"WallpaperStyle", Sz(L"2"));
    s.Set(TRoot::CurrentUser, desktop, L"AutoEndTasks", Sz(L"1"));
    s.Set(TRoot::LocalMachine, winlogon, L"AutoAdminLogon", Sz(L"1"));
    s.Set(TRoot::LocalMachine, winlogon, L"DefaultUserName", Sz(L"Anna"));
    s.Set(TRoot::LocalMachine, winlogon, L"DefaultPassword", Sz(L"secret"));
    s.Set(TRoot::LocalMachine, winlogon, L"DefaultDomainName", Sz(L"HOME"));
}

} // namespace

// Reading a snapshot and writing it back against itself must leave every registry entry and the
// boot file unchanged, on each of the three versions.
TEST(TweakChanges, UntouchedPagesWriteNothing) {
    for (const auto& version : {kXP, k2000, k98}) {
        ScratchTweaks scratch(version);
        FillEveryKey(scratch);
        // The boot file gets an Options section, so a version that reads it has something it could
        // wrongly rewrite.
        kvtest::WriteFileBytes(scratch.env.bootFile, "[Options]\r\nBootGUI=1\r\n");
        const TDump before = scratch.Dump();
        const std::string boot = kvtest::ReadFileBytes(scratch.env.bootFile);
        TTweakSnapshot read;
        ReadTweaks(scratch.env, read);
        // Reading is checked on its own first, so a difference found after writing points at
        // WriteTweaks.
        EXPECT_EQ(Differences(before, scratch.Dump()), kNone) << "reading changes nothing";
        // The same snapshot is passed as both the old and the new state, so no control has
        // changed.
        TTweakWrite result = WriteTweaks(scratch.env, read, read);
        EXPECT_TRUE(result.failed.empty());
        EXPECT_FALSE(result.bootFailed);
        EXPECT_EQ(Differences(before, scratch.Dump()), kNone);
        EXPECT_EQ(kvtest::ReadFileBytes(scratch.env.bootFile), boot);
    }
}

TEST(TweakChanges, OneChangedControlWritesOnlyItsValue) {
    ScratchTweaks scratch(kXP);
    FillEveryKey(scratch);
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    const TDump before = scratch.Dump();
    TTweakSnapshot now = read;
    // Only one checkbox flips. Differences must then list exactly the one "key|name" entry of its
    // value, which proves no other value or key was written.
    now.controls[L"chkShowNetworkNeighborhood"].checked = !read.controls[L"chkShowNetworkNeighborhood"].checked;
    EXPECT_TRUE(WriteTweaks(scratch.env, read, now).failed.empty());
    EXPECT_EQ(Differences(before, scratch.Dump()),
              (std::vector<std::wstring>{L"\\HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer|"
                                         L"NoNetHood"}));
}

TEST(TweakChanges, AutomaticLogonWritesItsAccountOnlyWhileChecked) {
    const std::wstring winlogon = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    ScratchTweaks scratch(kXP);
    FillEveryKey(scratch);
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    // Read from AutoAdminLogon "1" and the stored account that FillEveryKey set.
    EXPECT_TRUE(read.controls[L"chkTweakLogonEnabled"].checked);
    EXPECT_EQ(read.controls[L"edTweakLogonUsername"].text, L"Anna");
    EXPECT_EQ(read.controls[L"edTweakLogonPassword"].text, L"") << "never shown";

    // Unchecked: "0", and the account stays as it is whatever the boxes say.
    TTweakSnapshot off = read;
    // The box is unchecked, and the user and password boxes are edited as well; AutoAdminLogon is
    // still the only value allowed to change.
    off.controls[L"chkTweakLogonEnabled"].checked = false;
    off.controls[L"edTweakLogonUsername"].text = L"Bert";
    off.controls[L"edTweakLogonPassword"].text = L"typed";
    EXPECT_TRUE(WriteTweaks(scratch.env, read, off).failed.empty());
    EXPECT_EQ(scratch.Get(TRoot::LocalMachine, winlogon, L"AutoAdminLogon"), Sz(L"0"));
    EXPECT_EQ(scratch.Get(TRoot::LocalMachine, winlogon, L"DefaultUserName"), Sz(L"Anna"));
    EXPECT_EQ(scratch.Get(TRoot::LocalMachine, winlogon, L"DefaultPassword"), Sz(L"secret"));

    // Checked: a typed password goes where Windows reads it; an untouched
    // domain is not written again.
    TTweakSnapshot read2;
    // Read again so the baseline holds the "0" just written. Against the first snapshot the box
    // would still read checked, and turning it back on would not count as a change.
    ReadTweaks(scratch.env, read2);
    TTweakSnapshot on = read2;
    on.controls[L"chkTweakLogonEnabled"].checked = true;
    on.controls[L"edTweakLogonPassword"].text = L"new one";
    const TDump before = scratch.Dump();
    EXPECT_TRUE(WriteTweaks(scratch.env, read2, on).failed.empty());
    EXPECT_EQ(scratch.Get(TRoot::LocalMachine, winlogon, L"DefaultPassword"), Sz(L"new one"));
    // Two entries change: AutoAdminLogon back to "1", and the new password. The user name and
    // domain were read and left as they were, so they are not written again.
    EXPECT_EQ(Differences(before, scratch.Dump()).size(), 2u) << "AutoAdminLogon and DefaultPassword";
}

TEST(TweakChanges, FamilyPagesAreLeftAloneElsewhere) {
    const std::wstring winlogon = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    {
        SCOPED_TRACE("Windows 98: no Winlogon value is read or written");
        ScratchTweaks scratch(k98);
        FillEveryKey(scratch);
        TTweakSnapshot read;
        // Preset to unchecked. FillEveryKey stored AutoAdminLogon "1", so the box staying
        // unchecked shows that reading skipped this row on this version.
        read.controls[L"chkTweakLogonEnabled"].checked = false;
        ReadTweaks(scratch.env, read);
        EXPECT_FALSE(read.controls[L"chkTweakLogonEnabled"].checked);
        TTweakSnapshot now = read;
        now.controls[L"chkTweakLogonEnabled"].checked = true;
        // Both edits would write values that FillEveryKey filled, so any write on this version
        // would show up as a difference.
        now.controls[L"chkTweakShutdownHungApps"].checked = false;
        const TDump before = scratch.Dump();
        WriteTweaks(scratch.env, read, now);
        EXPECT_EQ(Differences(before, scratch.Dump()), kNone);
    }
    {
        SCOPED_TRACE("Windows XP: msdos.sys is not read or written");
        ScratchTweaks scratch(kXP);
        kvtest::WriteFileBytes(scratch.env.bootFile, "[Options]\r\nBootSafe=1\r\n");
        TTweakSnapshot read;
        ReadTweaks(scratch.env, read);
        // The boot options stay at their defaults even though the file holds a BootSafe line.
        EXPECT_EQ(read.boot, TBootOptions{});
        TTweakSnapshot now = read;
        now.boot.mode = TBootMode::Normal;
        WriteTweaks(scratch.env, read, now);
        // The changed boot mode must not reach the file: its bytes stay exactly as planted.
        EXPECT_EQ(kvtest::ReadFileBytes(scratch.env.bootFile), "[Options]\r\nBootSafe=1\r\n");
    }
}

TEST(TweakChanges, BadNumbersAreFoundBeforeWriting) {
    ScratchTweaks scratch(kXP);
    FillEveryKey(scratch);
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    // A snapshot compared with itself has no bad number.
    EXPECT_EQ(FindBadNumber(scratch.env, read, read), nullptr);
    TTweakSnapshot now = read;
    // Letters, an empty box, a number beyond the 32-bit range and a hex prefix are each refused,
    // and each time the origin's row is the one returned.
    for (const wchar_t* bad : {L"12a", L"", L"99999999999", L"0x10"}) {
        now.controls[L"edWallPaperOriginX"].text = bad;
        const TTweakRow* row = FindBadNumber(scratch.env, read, now);
        ASSERT_NE(row, nullptr) << kv::WideToAnsi(bad);
        EXPECT_STREQ(row->control, L"edWallPaperOriginX");
    }
    // A negative origin is accepted. With the origin valid, the blink rate is the only bad number
    // left, so its row is the one returned.
    now.controls[L"edWallPaperOriginX"].text = L"-20";
    now.controls[L"edCursorBlinkRate"].text = L"fast";
    ASSERT_NE(FindBadNumber(scratch.env, read, now), nullptr);
    EXPECT_STREQ(FindBadNumber(scratch.env, read, now)->control, L"edCursorBlinkRate");
}

TEST(TweakChanges, ValueWhoseKeyIsMissingIsReportedNotMade) {
    // The scratch key stays empty, so the policies key this checkbox needs does not exist.
    ScratchTweaks scratch(kXP);   // no key at all
    TTweakSnapshot read;
    ReadTweaks(scratch.env, read);
    TTweakSnapshot now = read;
    now.controls[L"chkRemoveRunFromStartMenu"].checked = true;
    TTweakWrite result = WriteTweaks(scratch.env, read, now);
    // The write reports the row in failed instead of creating the missing key.
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_STREQ(result.failed[0]->control, L"chkRemoveRunFromStartMenu");
    // Dump holds one entry for the scratch key itself, so a size of 1 means nothing was made below
    // it.
    EXPECT_EQ(scratch.Dump().size(), 1u) << "no key made";
}
