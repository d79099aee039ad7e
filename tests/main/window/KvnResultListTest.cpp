// The result list in the real kvn.exe: a scan of fifty thousand findings
// leaves the window answering (a close and a session end during it are
// answered at once); a double-clicked finding is opened only after the
// question; shortcut and folder rows carry their icons; the size column shows
// its texts whole.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KvnDriver.h"
#include "PlantedEntries.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/FileUtils/Shortcuts.h"
#include "logic/Navigation.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

// Longest wait for the program to answer a message: a deadline, not a measure.
constexpr DWORD kAnswerMs = 2000;

// Whether the main window answered within the deadline, and what.
bool Answered(HWND window, UINT msg, WPARAM wp, LPARAM lp, LRESULT* answer = nullptr) {
    DWORD_PTR result = 0;
    const bool answered = ::SendMessageTimeoutW(window, msg, wp, lp, SMTO_NORMAL, kAnswerMs, &result) != 0;
    if (answer) *answer = static_cast<LRESULT>(result);
    return answered;
}

void Click(const KvnProcess& kvn, POINT p, bool wait = true) { kvn.ClickAt(p.x, p.y, wait); }

// A tool of "clean my computer" on every fixed drive, as the list starts;
// its scan is started by the click on Next that reaches it.
void Enter(const KvnProcess& kvn, POINT tile) {
    Click(kvn, Tile(40, 56));   // clean my computer
    Click(kvn, tile);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::Drives));
}

// Back to the main menu, however deep the page.
void BackToMainMenu(const KvnProcess& kvn) {
    for (int i = 0; i < 6 && kvn.Page() != kvn::PageIndex(TPage::MainForm); ++i) Click(kvn, kBack);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::MainForm));
}

HWND ResultList(const KvnProcess& kvn) { return FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW); }

// The list's header control, and the middle of a column's caption on it
// (the list scrolled to its left edge).
HWND HeaderOf(HWND list) { return reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0)); }
POINT HeaderMiddle(HWND list, int column) {
    const int left = column > 0 ? ListViewColumnsEnd(list, column - 1) : 0;
    RECT header{};
    ::GetClientRect(HeaderOf(list), &header);
    return {(left + ListViewColumnsEnd(list, column)) / 2, header.bottom / 2};
}

// The row of a finding (name, then folder in the second column; a folder
// finding by its first column), or -1.
int RowOf(const KvnProcess& kvn, const std::wstring& path) {
    const auto rows = kvn.ListRows(ResultList(kvn), 2);
    for (size_t i = 0; i < rows.size(); ++i)
        if (kv::SameText(kv::IncludeBackslash(rows[i][1]) + rows[i][0], path) || kv::SameText(rows[i][0], path))
            return static_cast<int>(i);
    return -1;
}

class KvnResultListBase : public ::testing::Test {
protected:
    ProgramFolder program_;
    kvtest::ScratchDir tree_{L"tree"};
};

// Fifty thousand empty junk files, made once for the tests that scan them.
class KvnBigScan : public KvnResultListBase {
protected:
    static constexpr int kFolders = 50, kFilesPerFolder = 1000;
    static std::wstring Root() { return L"C:\\kvtest\\KvnBigScan.findings\\"; }
    static void SetUpTestSuite() {
        ::CreateDirectoryW(L"C:\\kvtest", nullptr);
        ::CreateDirectoryW(Root().c_str(), nullptr);
        for (int d = 0; d < kFolders; ++d) {
            const std::wstring dir = Root() + L"d" + std::to_wstring(d) + L"\\";
            ::CreateDirectoryW(dir.c_str(), nullptr);
            for (int f = 0; f < kFilesPerFolder; ++f)
                kv::UniqueHandle(::CreateFileW((dir + L"f" + std::to_wstring(f) + L".tmp").c_str(), GENERIC_WRITE, 0,
                                               nullptr, CREATE_ALWAYS, 0, nullptr));
        }
    }
    static void TearDownTestSuite() { kvtest::RemoveTree(Root()); }

    // Starts the junk scan; the window answers each question within the
    // deadline until the scan page shows.
    void StartScan(const KvnProcess& kvn) {
        Enter(kvn, Tile(40, 20));   // junk files
        Click(kvn, kNext);
        Click(kvn, kNext, false);   // the scan starts
        LRESULT page = -1;
        while (page != kvn::PageIndex(TPage::Scan)) {
            ASSERT_TRUE(Answered(kvn.MainWindow(), Query(), static_cast<WPARAM>(kvn::TStateQuery::Page), 0, &page));
            ASSERT_NE(page, kvn::PageIndex(TPage::ScanResults)) << "the scan ended before it was seen";
        }
    }
    static UINT Query() { return ::RegisterWindowMessageW(kvn::kStateQueryMessage); }
};

} // namespace

// Asked all through the walk and the filling of the list, the window
// answers within the deadline every time.
TEST_F(KvnBigScan, TheWindowAnswersAllThroughTheScanAndShowsEveryFinding) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    StartScan(kvn);
    LRESULT page = -1;
    while (page != kvn::PageIndex(TPage::ScanResults)) {
        ASSERT_TRUE(Answered(kvn.MainWindow(), Query(), static_cast<WPARAM>(kvn::TStateQuery::Page), 0, &page));
        ::Sleep(5);
    }
    EXPECT_GE(kvn.Query(kvn::TStateQuery::ResultRows), kFolders * kFilesPerFolder);
}

TEST_F(KvnBigScan, ACloseDuringTheScanIsAnsweredAndEndsTheProgram) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    StartScan(kvn);
    EXPECT_TRUE(Answered(kvn.MainWindow(), WM_CLOSE, 0, 0));
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// The session end is refused while the scan runs; the scan stops and the
// window closes.
TEST_F(KvnBigScan, ASessionEndDuringTheScanIsAnsweredAndEndsTheProgram) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    StartScan(kvn);
    LRESULT answer = TRUE;
    EXPECT_TRUE(Answered(kvn.MainWindow(), WM_QUERYENDSESSION, 0, 0, &answer));
    EXPECT_EQ(answer, FALSE);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

LONG TopOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r.top;
}

// Rows the list shows, asked of the list within the answer deadline; -1
// when the window did not answer.
LRESULT ShownRows(HWND list) {
    DWORD_PTR rows = 0;
    return ::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kAnswerMs, &rows) ? static_cast<LRESULT>(rows)
                                                                                             : -1;
}

// Waits for the list to show `rows` rows; the window answers every time it
// is asked meanwhile.
void ExpectAnsweringUntilShown(HWND list, LRESULT rows) {
    const ULONGLONG until = ::GetTickCount64() + 60000;
    LRESULT shown = -2;
    while (shown != rows && ::GetTickCount64() < until) {
        shown = ShownRows(list);
        ASSERT_GE(shown, 0) << "the window did not answer";
        ::Sleep(5);
    }
    EXPECT_EQ(shown, rows);
}

// The name filter and its clearing on fifty thousand findings with a row
// selected: the window answers all through both.
TEST_F(KvnBigScan, FilteringAndClearingABigListWithARowSelectedLeavesTheWindowAnswering) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    StartScan(kvn);
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::ScanResults), 120000));
    HWND list = ResultList(kvn);
    ASSERT_TRUE(list);
    const LRESULT all = ShownRows(list);
    ASSERT_GE(all, kFolders * kFilesPerFolder);
    kvn.ClickRow(list, 3);

    ClickControl(kvn.WaitForControl(program_.Caption(L"btnScaResultsFilter").c_str()), false);
    HWND filter = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(filter);
    // The name box: the topmost edit of the dialog (the size boxes lie below it).
    HWND name = nullptr;
    for (HWND edit : VisibleChildren(filter, L"Edit"))
        if (!name || TopOf(edit) < TopOf(name)) name = edit;
    ASSERT_TRUE(name);
    // f1, f10 to f19 and f100 to f199 of each folder stay.
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"f1*.tmp"));
    ClickControl(kvn.WaitForControl(program_.Caption(L"btnOK").c_str()), false);
    ExpectAnsweringUntilShown(list, kFolders * 111);
    Press(kvn, program_.Caption(L"btnScaResultsClearFilter"));
    ExpectAnsweringUntilShown(list, all);
}

// The result page's count line, as the program shows it.
std::wstring FoundLine(const KvnProcess& kvn) { return kvn.ControlCaption(L"labScanResultsFilesFoundValue"); }

// A filter that shows one finding, and that finding deleted: the count line
// says all along that a filter is on and how many findings it hides, until
// the filter is cleared.
TEST_F(KvnResultListBase, TheCountLineSaysWhatTheFilterHides) {
    const std::wstring shown = tree_ / L"kvtest-shown-one.tmp";
    kvtest::WriteFileBytes(shown, "junk");
    for (const wchar_t* name : {L"a.tmp", L"b.tmp"}) kvtest::WriteFileBytes(tree_ / name, "junk");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    const LRESULT all = kvn.Query(kvn::TStateQuery::ResultRows);
    ASSERT_GE(all, 3);
    EXPECT_EQ(FoundLine(kvn), std::to_wstring(all));

    ClickControl(kvn.WaitForControl(program_.Caption(L"btnScaResultsFilter").c_str()), false);
    HWND filter = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(filter);
    HWND name = nullptr;   // the topmost edit of the dialog
    for (HWND edit : VisibleChildren(filter, L"Edit"))
        if (!name || TopOf(edit) < TopOf(name)) name = edit;
    ASSERT_TRUE(name);
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"kvtest-shown-one.tmp"));
    ClickControl(kvn.WaitForControl(program_.Caption(L"btnOK").c_str()), false);
    HWND list = ResultList(kvn);
    ASSERT_TRUE(WaitUntil([&] { return ShownRows(list) == 1; }));
    const std::wstring hidden = std::to_wstring(all - 1) + L" findings hidden)";
    EXPECT_EQ(FoundLine(kvn), L"1 (filter: " + hidden);

    Tick(kvn, {shown});
    Clean(kvn, program_, 1);   // delete
    ASSERT_TRUE(WaitUntil([&] { return kvn.Query(kvn::TStateQuery::ResultRows) == all - 1; }));
    EXPECT_FALSE(kvtest::PathExists(shown));
    EXPECT_EQ(FoundLine(kvn), L"0 (filter: " + hidden);

    Press(kvn, program_.Caption(L"btnScaResultsClearFilter"));
    ASSERT_TRUE(WaitUntil([&] { return ShownRows(list) == all - 1; }));
    EXPECT_EQ(FoundLine(kvn), std::to_wstring(all - 1));
}

// The question names the whole path; No opens nothing, Yes opens the file
// with the shell (a batch file that leaves a line in a marker file).
TEST_F(KvnResultListBase, ADoubleClickedFindingOpensOnlyAfterYes) {
    const std::wstring marker = tree_ / L"opened.txt";
    const std::wstring launch = tree_ / L"~launch.cmd";   // junk by "~*.*"
    kvtest::WriteFileBytes(launch, "@echo opened>>\"" + kv::WideToAnsi(marker) + "\"\r\n");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    const int row = RowOf(kvn, launch);
    ASSERT_GE(row, 0);

    // The box breaks a long line where it likes: compared without blanks and breaks.
    auto squeezed = [](std::wstring text) {
        std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n'; });
        return text;
    };
    auto answer = [&](bool yes) {
        kvn.DoubleClickRow(ResultList(kvn), row);
        ASSERT_TRUE(WaitUntil([&] { return kvn.MessageSign() == 1; })) << "no question";
        EXPECT_EQ(squeezed(kvn.MessageText()), squeezed(L"Open \"" + launch + L"\"?"));
        Answer(kvn, program_, yes);
    };
    answer(false);
    EXPECT_FALSE(kv::FileExists(marker));
    answer(true);
    auto opened = [&]() -> long {
        try {   // the batch may still hold the file
            const std::string lines = kv::FileExists(marker) ? kvtest::ReadFileBytes(marker) : std::string();
            return std::count(lines.begin(), lines.end(), '\n');
        } catch (const std::exception&) {
            return 0;
        }
    };
    ASSERT_TRUE(WaitUntil([&] { return opened() > 0; }));
    EXPECT_EQ(opened(), 1);   // only Yes opened it
}

TEST_F(KvnResultListBase, ShortcutAndFolderRowsCarryTheirIcons) {
    const std::wstring shortcut = tree_ / L"dead.lnk";
    ASSERT_TRUE(kvn::SetShortcutTarget(shortcut, tree_ / L"gone\\tool.exe", L""));
    const std::wstring hollow = tree_ / L"hollow";
    ASSERT_TRUE(::CreateDirectoryW(hollow.c_str(), nullptr));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Enter(kvn, Tile(40, 208));   // broken shortcuts
    Click(kvn, kNext);           // the scan runs inside this click
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    int row = RowOf(kvn, shortcut);
    ASSERT_GE(row, 0);
    EXPECT_GE(kvn.RowImage(ResultList(kvn), row), 0);

    BackToMainMenu(kvn);
    Enter(kvn, Tile(292, 114));   // empty folders
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    row = RowOf(kvn, hollow);
    ASSERT_GE(row, 0);
    EXPECT_GE(kvn.RowImage(ResultList(kvn), row), 0);
}

// Two broken shortcuts whose names and file sizes both run against their
// targets' text: a click on the Name header puts them in name order, and a
// click on "Points to" turns them round (a sort by name or by size would
// not). Both clicks go through the system's input; each sort is waited for.
TEST_F(KvnResultListBase, PointsToClickedByUserSortsByTheTargetsText) {
    const std::wstring first = tree_ / L"gone\\a-target-named-far-longer-than-the-other-one.exe";
    const std::wstring second = tree_ / L"gone\\b.exe";
    ASSERT_TRUE(kvn::SetShortcutTarget(tree_ / L"z.lnk", first, L""));
    ASSERT_TRUE(kvn::SetShortcutTarget(tree_ / L"a.lnk", second, L""));
    ASSERT_GT(kvtest::ReadFileBytes(tree_ / L"z.lnk").size(), kvtest::ReadFileBytes(tree_ / L"a.lnk").size());

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Enter(kvn, Tile(40, 208));   // broken shortcuts
    Click(kvn, kNext);           // the scan runs inside this click
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    HWND list = ResultList(kvn);
    ASSERT_GE(ListViewColumns(list), 3);
    // Where the two shortcuts' rows lie: "first" before "second".
    auto firstBefore = [&] {
        const std::vector<std::wstring> targets = ListViewTexts(list, 2);
        const auto a = std::find(targets.begin(), targets.end(), first);
        const auto b = std::find(targets.begin(), targets.end(), second);
        EXPECT_TRUE(a != targets.end() && b != targets.end()) << "a shortcut is not listed";
        return a < b;
    };

    // The list takes no click while a sort runs: the next click waits for
    // the arrow and the list given back.
    auto sortedBy = [&](int column) { return ListViewSortColumn(list) == column && ::IsWindowEnabled(list); };
    UserClick(HeaderOf(list), HeaderMiddle(list, 0));   // Name: a.lnk, then z.lnk
    ASSERT_TRUE(WaitUntil([&] { return sortedBy(0); })) << "not sorted by name";
    ASSERT_FALSE(firstBefore()) << "not in name order";
    UserClick(HeaderOf(list), HeaderMiddle(list, 2));   // Points to
    ASSERT_TRUE(WaitUntil([&] { return sortedBy(2); })) << "not sorted by \"Points to\"";
    EXPECT_TRUE(firstBefore()) << "not in the order of the targets' text";
}

// The list's own measure of the size texts (its automatic width over every
// row) fits in the size column as the page sets it.
TEST_F(KvnResultListBase, TheSizeColumnShowsEverySizeWhole) {
    kvtest::WriteFileBytes(tree_ / L"small.tmp", std::string(999, 's'));
    kvtest::MakeSizedFile(tree_ / L"large.tmp", 12635341);   // 12.05 Mb

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    HWND list = ResultList(kvn);
    const auto rows = kvn.ListRows(list, 3);
    const int small = RowOf(kvn, tree_ / L"small.tmp"), large = RowOf(kvn, tree_ / L"large.tmp");
    ASSERT_GE(small, 0);
    ASSERT_GE(large, 0);
    EXPECT_EQ(rows[static_cast<size_t>(small)][2], L"999 bytes");
    EXPECT_EQ(rows[static_cast<size_t>(large)][2].substr(3), L"05 Mb");   // the locale's decimal separator

    DWORD_PTR width = 0, needed = 0;
    ::SendMessageTimeoutW(list, LVM_GETCOLUMNWIDTH, 2, 0, SMTO_NORMAL, 10000, &width);
    ::SendMessageTimeoutW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE, SMTO_NORMAL, 10000, &needed);
    ::SendMessageTimeoutW(list, LVM_GETCOLUMNWIDTH, 2, 0, SMTO_NORMAL, 10000, &needed);
    EXPECT_GE(width, needed);
}

// A startup entry whose name is too long for its column: with the mouse on
// it, the list's hint shows the whole name.
TEST_F(KvnResultListBase, ACutStartupNameShowsWholeAsTheHint) {
    const std::wstring name = L"KeelhavenTest entry named far beyond what its column shows";
    PlantedRunValue planted{HKEY_CURRENT_USER, name};
    const std::wstring helper = tree_ / L"tool.exe";
    ASSERT_TRUE(::CopyFileW(kvtest::HelperExe().c_str(), helper.c_str(), FALSE));
    ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kRunKey, name, L"\"" + helper + L"\""));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(292, 56));   // system configuration
    Click(kvn, Tile(40, 40));    // startup manager
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::StartUpManager));
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    const int row = ListViewRow(list, name);
    ASSERT_GE(row, 0);
    const RECT cell = ListViewRowRect(list, row);
    POINT on{cell.left + 10, (cell.top + cell.bottom) / 2};
    ::ClientToScreen(list, &on);
    ::SetCursorPos(on.x, on.y + 40);   // off the row first, so the move onto it is seen
    ::Sleep(100);
    ::SetCursorPos(on.x, on.y);
    const bool shown = kvn.WaitWindowTitled(name, 20000) != nullptr;
    ::SetCursorPos(0, 0);
    EXPECT_TRUE(shown) << "no hint with the whole name";
}

// At the window's own size the columns a user needs end within the list
// (Modified on the file lists, "Points to" on the broken shortcuts); the
// empty-folder list brings no horizontal scroll bar. A list the user widened
// and scrolled right and down starts at its tick boxes and its first row
// again after the next scan.
TEST_F(KvnResultListBase, NeededColumnsAreInViewAndANewScanStartsAtTheLeft) {
    kvtest::WriteFileBytes(tree_ / L"old.tmp", "junk");
    for (int i = 0; i < 80; ++i) kvtest::WriteFileBytes(tree_ / (L"more" + std::to_wstring(i) + L".tmp"), "junk");
    ASSERT_TRUE(kvn::SetShortcutTarget(tree_ / L"dead.lnk", tree_ / L"gone\\tool.exe", L""));
    ASSERT_TRUE(::CreateDirectoryW((tree_ / L"hollow").c_str(), nullptr));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    HWND list = ResultList(kvn);
    ASSERT_TRUE(list);
    ASSERT_GE(ListViewColumns(list), 5);
    EXPECT_LE(ListViewColumnsEnd(list, 4), ListViewColumnRoom(list)) << "Modified out of view";

    // The path column widened, the list scrolled right: the tick boxes go out of view.
    const LONG home = ListViewRowRect(list, 0).left;
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 900);
    ::SendMessageW(list, LVM_SCROLL, 400, 0);
    ASSERT_LT(ListViewRowRect(list, 0).left, home) << "the list did not scroll";
    ::SendMessageW(list, LVM_ENSUREVISIBLE, ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) - 1, FALSE);
    ASSERT_GT(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0) << "the list did not scroll down";
    BackToMainMenu(kvn);
    ScanJunk(kvn);
    list = ResultList(kvn);
    EXPECT_EQ(ListViewRowRect(list, 0).left, home) << "the new scan's list keeps the old scroll";
    EXPECT_EQ(::SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0) << "the new scan's list keeps the old top row";

    BackToMainMenu(kvn);
    Enter(kvn, Tile(40, 208));   // broken shortcuts
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    list = ResultList(kvn);
    ASSERT_GE(ListViewColumns(list), 3);
    EXPECT_LE(ListViewColumnsEnd(list, 2), ListViewColumnRoom(list)) << "\"Points to\" out of view";

    BackToMainMenu(kvn);
    Enter(kvn, Tile(292, 114));   // empty folders
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));
    list = ResultList(kvn);
    EXPECT_LE(ListViewColumnsEnd(list, ListViewColumns(list) - 1), ListViewColumnRoom(list));
    EXPECT_FALSE(::GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
}
