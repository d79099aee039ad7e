// The uninstall list on scratch keys standing for the two registry views,
// and uninstalls by the helper program standing in for an uninstaller.
#include <gtest/gtest.h>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Uninstall/UninstallEntries.h"
#include "logic/Uninstall/UninstallerRun.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {

// Quoting lets a path that contains spaces still parse as a single program.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

class UninstallEntries : public ::testing::Test {
protected:
    UninstallEntries() {
        // Wine starts its desktop process from the first program that needs
        // one, which would then belong to the uninstaller's job and never end.
        ::GetDesktopWindow();
        // Two scratch spots stand for the 64-bit and 32-bit views. Both are given view 0, so no
        // WOW64 flag is added when they are opened.
        places_.spots = {{HKEY_CURRENT_USER, key_.subkey() + L"\\View64", 0},
                         {HKEY_CURRENT_USER, key_.subkey() + L"\\View32", 0}};
        ::CopyFileW(kvtest::HelperExe().c_str(), uninstaller_.c_str(), FALSE);
    }
    // An empty name or command leaves that value out, which lets a test plant incomplete entries.
    void Plant(const std::wstring& view, const std::wstring& key, const std::wstring& name,
               const std::wstring& command) const {
        if (!name.empty()) key_.setString(view + L"\\" + key, L"DisplayName", name);
        if (!command.empty()) key_.setString(view + L"\\" + key, L"UninstallString", command);
    }
    bool KeyThere(const std::wstring& view, const std::wstring& key) const {
        // With an empty key name this checks the view key itself.
        kv::RegKey k;
        return ::RegOpenKeyExW(HKEY_CURRENT_USER, (key_.subkey() + L"\\" + view + L"\\" + key).c_str(), 0, KEY_READ,
                               k.put()) == ERROR_SUCCESS;
    }
    // Lists afresh and returns the entry with this key name. If there is none, it records a
    // failure and returns a default entry so the test can go on.
    TUninstallEntry Only(const std::wstring& key) const {
        for (const TUninstallEntry& e : TUninstallList(places_).List())
            if (e.keyName == key) return e;
        ADD_FAILURE() << "not listed: " << kv::WideToAnsi(key);
        return {};
    }

    kvtest::ScratchKey key_;
    kvtest::ScratchDir dir_;
    // The helper is copied into the scratch directory so a test can delete the uninstaller without
    // touching helper_, which the child processes still run.
    std::wstring uninstaller_ = dir_ / L"unins000.exe";
    std::wstring helper_ = kvtest::HelperExe();
    TUninstallPlaces places_;
};

} // namespace

// Entries missing a name or a command, and the one whose name is a DWORD, are left out. Shared
// appears once even though it is planted in both views.
TEST_F(UninstallEntries, ListsBothViewsOnceAndOnlyWholeEntries) {
    Plant(L"View64", L"One", L"Program One", Quoted(uninstaller_) + L" /x");
    Plant(L"View64", L"NoCommand", L"No command", L"");
    Plant(L"View64", L"NoName", L"", uninstaller_);
    const DWORD number = 1;
    kv::RegKey k;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, (key_.subkey() + L"\\View64\\Number").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, k.put(), nullptr);
    ::RegSetValueExW(k.get(), L"DisplayName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    key_.setString(L"View64\\Number", L"UninstallString", uninstaller_);
    Plant(L"View64", L"Shared", L"Shared program", uninstaller_);
    Plant(L"View32", L"Shared", L"Shared program", uninstaller_);
    Plant(L"View32", L"Two", L"Program Two", dir_ / L"gone\\uninstall.exe");

    std::vector<TUninstallEntry> list = TUninstallList(places_).List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].displayName, L"Program One");
    EXPECT_EQ(list[0].keyName, L"One");
    EXPECT_EQ(list[0].uninstallCommand, Quoted(uninstaller_) + L" /x");
    EXPECT_TRUE(list[0].startable);
    // spots works as a bit mask over the places: 1 is the first view, 2 the second, 3 both.
    EXPECT_EQ(list[0].spots, 1u);
    EXPECT_EQ(list[1].keyName, L"Shared");
    EXPECT_EQ(list[1].spots, 3u) << "one entry for both views";
    EXPECT_EQ(list[2].keyName, L"Two");
    EXPECT_EQ(list[2].spots, 2u);
    // Two's uninstaller file does not exist, so the entry is listed but cannot be started.
    EXPECT_FALSE(list[2].startable);
}

TEST_F(UninstallEntries, WaitsForWhatTheUninstallerStartedAndKeepsAnEntryItLeft) {
    // The uninstaller hands over to a child and ends at once, as many do.
    const std::wstring marker = dir_ / L"child-done.txt";
    // The uninstaller starts a child that sleeps 1500 ms and then writes the marker, and exits 0
    // at once.
    Plant(L"View64", L"App", L"App",
          Quoted(uninstaller_) + L" spawn \"" + helper_ + L" sleep 1500 marker " + marker + L"\" exit 0");
    TUninstallList list(places_);
    TUninstallOutcome outcome = list.Uninstall(Only(L"App"), {});
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0);
    // The marker exists when Uninstall returns, so Uninstall waited for the child, not just for
    // the uninstaller.
    EXPECT_EQ(kvtest::ReadFileBytes(marker), "ran") << "the child had ended";
    EXPECT_FALSE(outcome.removedByUninstaller);
    EXPECT_FALSE(outcome.entryDeleted) << "exit code 0 alone deletes nothing";
    EXPECT_TRUE(KeyThere(L"View64", L"App"));
}

TEST_F(UninstallEntries, EntryLeftWithItsUninstallerGoneIsDeletedInEveryView) {
    // The uninstaller ends with an error; its child removes it afterwards.
    const std::wstring command =
        Quoted(uninstaller_) + L" spawn \"" + helper_ + L" sleep 300 delete " + uninstaller_ + L"\" exit 5";
    // The same entry is planted in both views, and a subkey is added under View64, so deletion has
    // to remove a whole tree in each view.
    Plant(L"View64", L"App", L"App", command);
    Plant(L"View32", L"App", L"App", command);
    key_.setString(L"View64\\App\\Sub", L"x", L"y");
    TUninstallList list(places_);
    const TUninstallEntry entry = Only(L"App");
    ASSERT_EQ(entry.spots, 3u);
    TUninstallOutcome outcome = list.Uninstall(entry, {});
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 5);
    // The child deleted the uninstaller after the parent had exited with 5. Per the test's name,
    // the entry is deleted because its uninstaller is gone, even though the exit code shows an
    // error.
    EXPECT_FALSE(kvtest::PathExists(uninstaller_));
    EXPECT_TRUE(outcome.entryDeleted);
    EXPECT_FALSE(KeyThere(L"View64", L"App"));
    EXPECT_FALSE(KeyThere(L"View32", L"App"));
    EXPECT_TRUE(KeyThere(L"View64", L"")) << "the uninstall key itself stays";
}

TEST_F(UninstallEntries, AnUninstallerThatRemovedItsEntryIsNoted) {
    Plant(L"View64", L"App", L"App", Quoted(uninstaller_));
    const TUninstallEntry entry = Only(L"App");
    // Stand-in for an uninstaller removing its own key: gone before the run ends.
    ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, (key_.subkey() + L"\\View64\\App").c_str()), ERROR_SUCCESS);
    TUninstallOutcome outcome = TUninstallList(places_).Uninstall(entry, {});
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.removedByUninstaller);
    EXPECT_FALSE(outcome.entryDeleted);
}

TEST_F(UninstallEntries, StoppingTheWaitDecidesNothingAndLeavesTheProgramsRunning) {
    const std::wstring marker = dir_ / L"child-done.txt";
    Plant(L"View64", L"App", L"App",
          Quoted(uninstaller_) + L" spawn \"" + helper_ + L" sleep 1500 delete " + uninstaller_ + L" marker " + marker +
              L"\"");
    int asked = 0;
    // The callback is asked whether to keep waiting. It returns true on its first two calls and
    // false on the third, which ends the wait before the child finishes.
    TUninstallOutcome outcome = TUninstallList(places_).Uninstall(Only(L"App"), [&] { return ++asked < 3; });
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(outcome.entryDeleted);
    // Nothing was ended: the child still removes the uninstaller, and the
    // entry it leaves is not judged any more.
    for (int i = 0; i < 400 && !kvtest::PathExists(marker); ++i) ::Sleep(50);
    EXPECT_TRUE(kvtest::PathExists(marker));
    EXPECT_FALSE(kvtest::PathExists(uninstaller_));
    EXPECT_TRUE(KeyThere(L"View64", L"App"));
    ::Sleep(200);   // the child ends right after its marker
}

TEST_F(UninstallEntries, MissingUninstallerStartsNothing) {
    // The command names a file that does not exist, so no process starts and the entry stays.
    Plant(L"View64", L"App", L"App", dir_ / L"gone.exe");
    TUninstallOutcome outcome = TUninstallList(places_).Uninstall(Only(L"App"), {});
    EXPECT_FALSE(outcome.started);
    EXPECT_TRUE(KeyThere(L"View64", L"App"));
}

TEST_F(UninstallEntries, DeleteEntryNeverTakesTheWholeKey) {
    Plant(L"View64", L"App", L"App", uninstaller_);
    TUninstallList list(places_);
    TUninstallEntry entry = Only(L"App");
    // An empty name, and names that use ".." to reach the view key or go above it, are all
    // refused, and the real entry survives them.
    for (const wchar_t* bad : {L"", L"App\\..", L"..\\View64"}) {
        TUninstallEntry wrong = entry;
        wrong.keyName = bad;
        EXPECT_FALSE(list.DeleteEntry(wrong)) << kv::WideToAnsi(bad);
    }
    EXPECT_TRUE(KeyThere(L"View64", L"App"));
    EXPECT_TRUE(list.DeleteEntry(entry));
    EXPECT_FALSE(KeyThere(L"View64", L"App"));
    // Deleting the entry removes only its own key; the view key stays.
    EXPECT_TRUE(KeyThere(L"View64", L""));
}

TEST(UninstallPlaces, TheMachineKeyInBothViews) {
    TUninstallPlaces places = TUninstallPlaces::System();
    ASSERT_EQ(places.spots.size(), 2u);
    for (const TUninstallSpot& s : places.spots) {
        EXPECT_EQ(s.root, HKEY_LOCAL_MACHINE);
        EXPECT_EQ(s.path, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    }
    // The 64-bit view comes first and the 32-bit view second, the same order as the fixture's
    // View64 and View32 spots.
    EXPECT_EQ(places.spots[0].view, REGSAM{KEY_WOW64_64KEY});
    EXPECT_EQ(places.spots[1].view, REGSAM{KEY_WOW64_32KEY});
}
