// The startup manager and the uninstall list of the real kvn.exe, driven by
// clicks. They act on the sandbox user's own Run key and the machine's
// uninstall key of the throw-away prefix; what a test plants is named
// "KeelhavenTest..." and removed again.
#include <gtest/gtest.h>

#include <utility>

#include "KvnDriver.h"
#include "PlantedEntries.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Navigation.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr POINT kPageOrigin{174, 89};
constexpr POINT Tile(int left, int top) { return {kPageOrigin.x + left + 32, kPageOrigin.y + top + 32}; }
constexpr POINT kSystemConfiguration = Tile(292, 56);   // on the main menu
constexpr POINT kStartupManager = Tile(40, 40);         // on the system configuration page
constexpr POINT kUninstallPrograms = Tile(292, 150);

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

class KvnSystemTools : public ::testing::Test {
protected:
    KvnSystemTools() { ::CopyFileW(kvtest::HelperExe().c_str(), helper_.c_str(), FALSE); }
    // Opens the page from the system configuration menu.
    HWND OpenPage(KvnProcess& kvn, POINT tile, TPage page) {
        kvn.ClickAt(kSystemConfiguration.x, kSystemConfiguration.y);
        kvn.ClickAt(tile.x, tile.y);
        EXPECT_EQ(kvn.Page(), kvn::PageIndex(page));
        return FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    }
    // A page button by its caption.
    void Press(KvnProcess& kvn, const wchar_t* section, bool wait = true) {
        HWND button = FindVisibleChild(kvn.MainWindow(), L"KvUiWindow", program_.Caption(section));
        ASSERT_TRUE(button) << kv::WideToAnsi(program_.Caption(section));
        ClickWindow(button, wait);
    }
    // Selects a row by clicking its text.
    void ClickRow(HWND list, int row) {
        RECT r = ListViewRowRect(list, row);
        ClickWindowAt(list, {r.left + 8, (r.top + r.bottom) / 2});
    }
    // Answers the question the program shows with Yes.
    void AnswerYes(KvnProcess& kvn) {
        HWND box = kvn.FindOtherWindow(20000);
        ASSERT_TRUE(box) << "no question";
        HWND yes = FindVisibleChild(box, L"KvUiWindow", program_.Caption(L"btnYes"));
        ASSERT_TRUE(yes);
        ClickWindow(yes, false);
    }

    ProgramFolder program_;
    kvtest::ScratchDir sandbox_{L"files"};
    std::wstring helper_ = sandbox_ / L"keelhaven-test-tool.exe";
};

} // namespace

TEST_F(KvnSystemTools, StartupEntryAddedFromTheEditorAndDeleted) {
    const std::wstring name = L"KeelhavenTest startup entry";
    PlantedRunValue planted{HKEY_CURRENT_USER, name};
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    HWND list = OpenPage(kvn, kStartupManager, TPage::StartUpManager);
    ASSERT_TRUE(list);
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModStartupManager"));

    Press(kvn, L"btnAddStartup", false);
    HWND editor = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(editor) << "no editor";
    EXPECT_EQ(WindowText(editor), program_.Message(L"sAddStartupProgram"));
    std::vector<HWND> edits = VisibleChildren(editor, L"Edit");
    ASSERT_EQ(edits.size(), 2u);
    auto top = [](HWND w) {
        RECT r;
        ::GetWindowRect(w, &r);
        return r.top;
    };
    if (top(edits[0]) > top(edits[1])) std::swap(edits[0], edits[1]);   // the name above the command line
    ::SendMessageW(edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    const std::wstring command = Quoted(helper_) + L" exit 0";
    ::SendMessageW(edits[1], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()));
    ClickWindow(FindVisibleChild(editor, L"KvUiWindow", program_.Caption(L"btnOk")), false);

    ASSERT_TRUE(WaitUntil([&] { return ReadRegText(HKEY_CURRENT_USER, kRunKey, name) == command; }))
        << kv::WideToAnsi(ReadRegText(HKEY_CURRENT_USER, kRunKey, name));
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] { return (row = ListViewRow(list, name)) >= 0; })) << "the new entry is listed";
    EXPECT_EQ(ListViewTexts(list, 1)[row], command);

    ClickRow(list, row);
    Press(kvn, L"btnDeleteStartup", false);
    AnswerYes(kvn);
    EXPECT_TRUE(WaitUntil([&] { return ReadRegText(HKEY_CURRENT_USER, kRunKey, name) == L"<none>"; }));
    EXPECT_TRUE(WaitUntil([&] { return ListViewRow(list, name) < 0; })) << "the row went";
}

TEST_F(KvnSystemTools, UninstallListShowsAPlantedProgramAndRunsItsUninstaller) {
    const std::wstring key = L"KeelhavenTest.Window";
    const std::wstring display = L"KeelhavenTest planted program";
    const std::wstring marker = sandbox_ / L"uninstaller-ran.txt";
    PlantedUninstallKey planted(key, display, Quoted(helper_) + L" marker " + marker);

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    HWND list = OpenPage(kvn, kUninstallPrograms, TPage::AddRemovePrograms);
    ASSERT_TRUE(list);
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] { return (row = ListViewRow(list, display)) >= 0; })) << "the planted program";

    ClickRow(list, row);
    Press(kvn, L"btnAddRemoveProgramsUninstall", false);
    AnswerYes(kvn);
    EXPECT_TRUE(WaitUntil([&] { return kvtest::PathExists(marker); })) << "the uninstaller ran";
    // It left its file and its entry: the entry stays listed.
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(list) && ListViewRow(list, display) >= 0; }));
    EXPECT_NE(ReadRegText(HKEY_LOCAL_MACHINE, planted.Path(), L"DisplayName"), L"<none>");
}
