// The registry, privacy and folder cleaners of the real kvn.exe, driven by
// clicks: what they delete in the sandbox and what they leave.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "logic/Settings.h"
#include "logic/WindowSetup.h"

using namespace kvntest;
using kvn::TPage;

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

bool StartsWithText(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && kv::SameText(std::wstring_view(text).substr(0, prefix.size()), prefix);
}

// The rows of a list once it holds `count` of them (the page fills it after
// the click that leads there has returned).
Rows WaitForRows(const KvnProcess& kvn, HWND list, int columns, size_t count) {
    Rows rows;
    for (int i = 0; i < 250; ++i) {
        rows = kvn.ListRows(list, columns);
        if (rows.size() == count) break;
        ::Sleep(20);
    }
    return rows;
}

void WaitGone(HWND control) {
    for (int i = 0; i < 500 && ::IsWindow(control) && ::IsWindowVisible(control); ++i) ::Sleep(20);
    EXPECT_FALSE(::IsWindow(control) && ::IsWindowVisible(control));
}

class KvnCleaners : public ::testing::Test {
protected:

    void Click(KvnProcess& kvn, POINT p) { kvn.ClickAt(p.x, p.y); }
    // A button of the program by its caption (posted: the click may open a
    // modal window); with `closes`, the window it is on goes away.
    void Press(KvnProcess& kvn, const std::wstring& caption, bool closes = false) {
        HWND button = kvn.WaitForControl(caption.c_str());
        ASSERT_TRUE(button) << kv::WideToAnsi(caption);
        ClickControl(button, false);
        if (closes) WaitGone(button);
    }
    // Yes to the question, then OK to the notice that follows.
    void AnswerYesThenOk(KvnProcess& kvn) {
        Press(kvn, program_.Caption(L"btnYes"), true);
        HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str(), 120000);
        ASSERT_TRUE(ok) << "no notice after the work";
        const std::wstring waitTitle = program_.Message(L"sPleaseWait");
        HWND wait = ::FindWindowW(nullptr, waitTitle.c_str());
        EXPECT_FALSE(wait && ::IsWindowVisible(wait)) << "the wait window is closed before the notice";
        ClickControl(ok, false);
        WaitGone(ok);
    }
    HWND PageList(const KvnProcess& kvn) { return FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW); }
    // The notice on screen, its sign (2 information, 3 warning) and text
    // checked, then closed with OK.
    void ExpectNotice(KvnProcess& kvn, int sign, const std::wstring& text) {
        HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str());
        ASSERT_TRUE(ok) << "no notice";
        EXPECT_EQ(kvn.MessageSign(), sign);
        EXPECT_EQ(kvn.MessageText(), text);
        ClickControl(ok, false);
        WaitGone(ok);
    }

    ProgramFolder program_;
};

TEST_F(KvnCleaners, RegistryScanListsThePlantedDeadEntriesAndRemovesOnlyTheTickedOnes) {
    kvtest::ScratchKey scratch;
    const std::wstring key = scratch.subkey();
    const std::wstring missing = program_ / L"Gone\\old tool.exe";
    SetUserValue(key, L"Dead", missing);
    SetUserValue(key, L"Alive", program_ / L"kvn.exe");
    SetUserValue(key, L"Expandable", missing, REG_EXPAND_SZ);   // never examined
    SetUserValue(key, L"Bare", L"old tool.exe");                // no drive: never listed
    SetUserValue(key + L"\\Dead", L"Keep", L"a subkey named like the value");
    SetUserValue(key + L"\\Nested", L"", missing);
    SetUserValue(key + L"\\Nested", L"Other", L"plain text");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(292, 166));   // advanced features
    Click(kvn, Tile(292, 40));    // registry cleaner
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanOptions));
    kvn.ClickAt(kNext.x, kNext.y, false);
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::RegistryCleaner), 240000)) << "the scan did not end";

    HWND list = PageList(kvn);
    ASSERT_TRUE(list);
    const Rows rows = kvn.ListRows(list, 3);
    const std::wstring ours = L"HKEY_CURRENT_USER\\" + key;
    std::vector<int> planted;
    std::vector<std::pair<std::wstring, std::wstring>> found;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Met once: not again under HKEY_USERS\<the user's SID>.
        if (!StartsWithText(rows[i][0], ours)) {
            EXPECT_EQ(rows[i][0].find(L"\\" + key), std::wstring::npos) << kv::WideToAnsi(rows[i][0]);
            continue;
        }
        planted.push_back(static_cast<int>(i));
        found.push_back({rows[i][0].substr(ours.size()), rows[i][1]});
        EXPECT_TRUE(kv::SameText(rows[i][2], missing)) << kv::WideToAnsi(rows[i][2]);
    }
    std::sort(found.begin(), found.end());
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"", L"Dead"}, {L"\\Nested", program_.Message(L"sRegistryDefaultValue")}};
    EXPECT_EQ(found, expected) << rows.size() << " rows in all";

    for (int row : planted) kvn.ClickRowCheckBox(list, row);
    Press(kvn, program_.Caption(L"btnRegistryCleanerRemove"));
    AnswerYesThenOk(kvn);

    EXPECT_FALSE(HasUserValue(key, L"Dead"));
    EXPECT_FALSE(HasUserValue(key + L"\\Nested", L""));
    for (auto [sub, name] : {std::pair{L"", L"Alive"}, {L"", L"Expandable"}, {L"", L"Bare"}, {L"\\Dead", L"Keep"},
                             {L"\\Nested", L"Other"}})
        EXPECT_TRUE(HasUserValue(key + sub, name)) << kv::WideToAnsi(std::wstring(sub) + L"\\" + name);
    for (const auto& row : kvn.ListRows(list, 1))
        EXPECT_FALSE(StartsWithText(row[0], ours)) << "a removed entry is still listed";

    // The undo file names what went, in the program drive's backups folder.
    const std::wstring backups = kvn::BackupsFolder(program_.path()) + L"\\";
    int undoFiles = 0;
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileW((backups + L"Registry *.reg").c_str(), &fd));
    for (bool more = find.get() != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(find.get(), &fd)) {
        const std::string bytes = kvtest::ReadFileBytes(backups + fd.cFileName);
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        if (text.find(L"[" + ours + L"]") == std::wstring::npos) continue;
        ++undoFiles;
        EXPECT_NE(text.find(L"\"Dead\"="), std::wstring::npos);
        EXPECT_NE(text.find(L"[" + ours + L"\\Nested]"), std::wstring::npos);
        EXPECT_EQ(text.find(L"Alive"), std::wstring::npos);
        ::DeleteFileW((backups + fd.cFileName).c_str());
    }
    EXPECT_EQ(undoFiles, 1);

    // The report offered at the close counts the entries removed.
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    Press(kvn, program_.Caption(L"btnYes"), true);
    HWND save = kvn.WaitForControl(program_.Caption(L"btnSave").c_str());
    ASSERT_TRUE(save) << "no report viewer";
    const std::string report = kvtest::ReadFileBytes(program_ / L"Temp\\Report.htm");
    EXPECT_NE(report.find("Registry cleaner: 2 entries removed"), std::string::npos) << report;
    ::PostMessageW(::GetAncestor(save, GA_ROOT), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

TEST_F(KvnCleaners, FolderCleanerAddsAFolderRefusesTheProgramFolderAndEmptiesIt) {
    kvtest::ScratchDir dir(L"Folders");
    const std::wstring folder = kv::ExcludeTrailingBackslash(dir.mkdir(L"Temp files"));
    dir.write(L"Temp files\\setup.tmp", std::string(1000, 'a'));
    dir.write(L"Temp files\\Old\\trace.log", std::string(24, 'b'));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));    // clean my computer
    Click(kvn, Tile(292, 208));  // folder cleaner
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::FolderCleaner));
    HWND list = PageList(kvn);
    ASSERT_TRUE(list);
    EXPECT_TRUE(kvn.ListRows(list, 1).empty());

    // Empty with no folder chosen says what is missing.
    Press(kvn, program_.Caption(L"btnFolderCleanerEmptyFolder"));
    ExpectNotice(kvn, 3, L"Choose the folder to empty in the list first.");

    Press(kvn, program_.Caption(L"btnFolderCleanerAddFolder"));
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(folder));
    Rows rows = WaitForRows(kvn, list, 1, 1);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(kv::SameText(rows[0][0], folder)) << kv::WideToAnsi(rows[0][0]);
    EXPECT_NE(::SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0), 0) << "the safety pictures as state images";

    Press(kvn, program_.Caption(L"btnFolderCleanerAddFolder"));
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(kv::ExcludeTrailingBackslash(program_.path())));
    HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str());
    ASSERT_TRUE(ok) << "no refusal for the program folder";
    ClickControl(ok, false);
    WaitGone(ok);
    EXPECT_EQ(kvn.ListRows(list, 1).size(), 1u);

    Press(kvn, program_.Caption(L"btnFolderCleanerEmptyFolder"));
    AnswerYesThenOk(kvn);
    EXPECT_TRUE(kvtest::PathExists(folder));
    EXPECT_FALSE(kvtest::PathExists(folder + L"\\setup.tmp"));
    EXPECT_FALSE(kvtest::PathExists(folder + L"\\Old"));

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    Press(kvn, program_.Caption(L"btnNo"), true);   // no activity report
    ASSERT_EQ(kvn.WaitExit(), 0u);
    const kvn::TStatisticsTotals totals = kvn::ReadStatisticsTotals(program_ / L"kv.ini");
    EXPECT_EQ(totals.items[4], 2);
    EXPECT_EQ(totals.bytes[4], 1024);
}

TEST_F(KvnCleaners, CookieListDeletesOnlyTheTickedCookiesAndCloseDeletesNone) {
    kvtest::ScratchDir dir(L"Cookies");
    const std::wstring ticked = dir.write(L"root@example.txt", "id\n1\nexample.com/\n0\n");
    const std::wstring kept = dir.write(L"root@kept.txt", "id\n1\nkept.example.org/\n0\n*\n");
    const std::wstring tooShort = dir.write(L"root@short.txt", "id\n1\nshort.example.net/\n");
    ShellFolderRedirect cookies(L"Cookies", kv::ExcludeTrailingBackslash(dir.path()));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));    // clean my computer
    Click(kvn, Tile(40, 302));   // internet privacy
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::InternetPrivacy));
    auto openCookieList = [&]() -> HWND {
        kvn.ClickAt(Tile(292, 20).x, Tile(292, 20).y, false);
        HWND remove = kvn.WaitForControl(program_.Caption(L"btnCookiesListRemove").c_str());
        return remove ? FindVisibleChild(::GetAncestor(remove, GA_ROOT), WC_LISTVIEWW) : nullptr;
    };

    HWND list = openCookieList();
    ASSERT_TRUE(list);
    Rows rows = WaitForRows(kvn, list, 1, 2);
    std::vector<std::wstring> hosts;
    for (const auto& row : rows) hosts.push_back(row[0]);
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(hosts, (std::vector<std::wstring>{L"example.com/", L"kept.example.org/"}));
    Press(kvn, program_.Message(L"sClose"), true);
    EXPECT_EQ(kvn.FindOtherWindow(500), nullptr) << "Close shows nothing";
    for (const std::wstring& file : {ticked, kept, tooShort}) EXPECT_TRUE(kvtest::PathExists(file));

    list = openCookieList();
    ASSERT_TRUE(list);
    rows = WaitForRows(kvn, list, 1, 2);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][0] == L"example.com/") kvn.ClickRowCheckBox(list, static_cast<int>(i));
    Press(kvn, program_.Caption(L"btnCookiesListRemove"), true);
    HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str());
    ASSERT_TRUE(ok) << "no notice";
    ClickControl(ok, false);
    WaitGone(ok);
    EXPECT_FALSE(kvtest::PathExists(ticked));
    EXPECT_TRUE(kvtest::PathExists(kept));
    EXPECT_TRUE(kvtest::PathExists(tooShort));
}

// Remove with nothing ticked says so over the list, which stays for the
// ticks; nothing is deleted and nothing logged: the close offers no report.
TEST_F(KvnCleaners, CookieListRemoveWithNothingTickedSaysSoAndLogsNothing) {
    kvtest::ScratchDir dir(L"Cookies");
    const std::wstring cookie = dir.write(L"root@example.txt", "id\n1\nexample.com/\n0\n");
    ShellFolderRedirect cookies(L"Cookies", kv::ExcludeTrailingBackslash(dir.path()));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));    // clean my computer
    Click(kvn, Tile(40, 302));   // internet privacy
    kvn.ClickAt(Tile(292, 20).x, Tile(292, 20).y, false);
    HWND remove = kvn.WaitForControl(program_.Caption(L"btnCookiesListRemove").c_str());
    ASSERT_TRUE(remove);
    WaitForRows(kvn, FindVisibleChild(::GetAncestor(remove, GA_ROOT), WC_LISTVIEWW), 1, 1);
    Press(kvn, program_.Caption(L"btnCookiesListRemove"));
    ExpectNotice(kvn, 3, L"No item is ticked.");
    EXPECT_TRUE(::IsWindowVisible(remove)) << "the list stays for the ticks";
    Press(kvn, program_.Message(L"sClose"), true);
    EXPECT_TRUE(kvtest::PathExists(cookie));

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u) << "nothing was logged: no report offered";
}

// Stop pressed during the registry walk: the findings page shows what was
// found until then, and a notice with the information sign says that the
// scan was stopped and how much the list holds. Stop is clicked through the
// system's input.
TEST_F(KvnCleaners, StopByUserDuringTheRegistryScanSaysTheListHoldsWhatWasFoundUntilThen) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(292, 166));   // advanced features
    Click(kvn, Tile(292, 40));    // registry cleaner
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanOptions));
    kvn.ClickAt(kNext.x, kNext.y, false);   // the scan starts
    HWND stop = kvn.WaitForControl(program_.Caption(L"btnStopScan").c_str());
    ASSERT_TRUE(stop);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(stop) != FALSE; })) << "no Stop during the scan";
    UserClickControl(stop);
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::RegistryCleaner), 60000));
    HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str());
    ASSERT_TRUE(ok) << "no notice after Stop";
    const size_t found = ListViewTexts(PageList(kvn)).size();
    EXPECT_EQ(kvn.MessageSign(), 2);
    EXPECT_EQ(kvn.MessageText(), L"The scan was stopped, so the list holds only what was found until then. "
                                 L"Items found: " +
                                     std::to_wstring(found) + L".");
    ClickControl(ok, false);
    WaitGone(ok);
}

// The history step where the history service cannot clear its list (Wine's
// answers that it is not implemented): a warning says so in the system's
// words, never as a bare code, and that the history folder (a sandbox
// folder) was emptied, which it was.
TEST_F(KvnCleaners, HistoryStepSaysWhatWasClearedAndWhatWasNot) {
    kvtest::ScratchDir dir(L"History");
    const std::wstring visit = dir.write(L"visit.dat", "x");
    ShellFolderRedirect history(L"History", kv::ExcludeTrailingBackslash(dir.path()));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));    // clean my computer
    Click(kvn, Tile(40, 302));   // internet privacy
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::InternetPrivacy));
    kvn.ClickAt(Tile(292, 114).x, Tile(292, 114).y, false);   // history
    HWND ok = kvn.WaitForControl(program_.Caption(L"btnOk").c_str(), 60000);
    ASSERT_TRUE(ok) << "no notice";
    // The box breaks a long line where it likes: compared without blanks and breaks.
    auto squeezed = [](std::wstring text) {
        std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n'; });
        return text;
    };
    EXPECT_EQ(kvn.MessageSign(), 3);
    EXPECT_EQ(squeezed(kvn.MessageText()),
              squeezed(L"The browser's history service could not clear its list: " +
                       kv::SystemErrorText(static_cast<DWORD>(E_NOTIMPL)) + L". The history folder was emptied."));
    EXPECT_EQ(kvn.MessageText().find(L": 0x"), std::wstring::npos);
    ClickControl(ok, false);
    WaitGone(ok);
    EXPECT_FALSE(kvtest::PathExists(visit));
}

// Many ticked cookies go under the wait window, and the main window answers
// while they do: the step lets it between the files.
TEST_F(KvnCleaners, CookiesAreDeletedUnderTheWaitWindowWhichLeavesTheWindowAnswering) {
    constexpr int kCookies = 1000;
    kvtest::ScratchDir dir(L"Cookies");
    for (int i = 0; i < kCookies; ++i)
        dir.write(L"root@site" + std::to_wstring(i) + L".txt", "id\n1\nexample.com/\n0\n");
    ShellFolderRedirect cookies(L"Cookies", kv::ExcludeTrailingBackslash(dir.path()));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));    // clean my computer
    Click(kvn, Tile(40, 302));   // internet privacy
    kvn.ClickAt(Tile(292, 20).x, Tile(292, 20).y, false);
    HWND remove = kvn.WaitForControl(program_.Caption(L"btnCookiesListRemove").c_str(), 60000);
    ASSERT_TRUE(remove);
    HWND list = FindVisibleChild(::GetAncestor(remove, GA_ROOT), WC_LISTVIEWW);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == kCookies; }, 60000));
    kvntest::Press(kvn, program_.Caption(L"btnSelectAll"), true);
    ClickControl(remove, false);

    const std::wstring waitTitle = program_.Message(L"sPleaseWait");
    HWND wait = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        wait = ::FindWindowW(nullptr, waitTitle.c_str());
        return wait && ::IsWindowVisible(wait);
    })) << "no wait window";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(kvn.MainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &answer));
    EXPECT_TRUE(::IsWindowVisible(wait)) << "the window answered only once the cookies were deleted";

    ExpectNotice(kvn, 2, L"The ticked cookies are deleted.");
    WIN32_FIND_DATAW found;
    kv::FindHandle left(::FindFirstFileW((dir.path() + L"*.txt").c_str(), &found));
    EXPECT_FALSE(left) << "every ticked cookie deleted";
}

} // namespace
