// Pictures of the real window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
// The pictures are taken from the screen the way it shows, into the build
// folder (drive D:).
#include <gtest/gtest.h>

#include "KvnDriver.h"
#include "support/Screenshot.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Navigation.h"

using namespace kvntest;
using kvtest::SaveScreenPicture;
using kvtest::SaveWindowPicture;

namespace {

void Settle() { ::Sleep(700); }   // let the last repaints reach the screen

// A part of the main window's client area, in screen pixels.
RECT ClientPart(HWND main, int left, int top, int right, int bottom) {
    POINT a{left, top}, b{right, bottom};
    ::ClientToScreen(main, &a);
    ::ClientToScreen(main, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

} // namespace

TEST(KvnScreenshots, DISABLED_MainMenuPagesToolbarAndAboutBox) {
    ProgramFolder program;
    KvnProcess kvn(program.path());
    // The splash window shows for a moment only: taken when it is seen.
    if (HWND splash = kvn.FindOtherWindow(20000)) {
        ::Sleep(120);
        SaveWindowPicture(splash, L"splash");
    }
    ASSERT_TRUE(kvn.WaitMainWindow());
    HWND main = kvn.MainWindow();
    Settle();
    SaveWindowPicture(main, L"main-menu");
    kvn.ClickAt(174 + 40 + 32, 89 + 56 + 32);   // clean my computer
    Settle();
    SaveWindowPicture(main, L"area-page");
    kvn.ClickAt(174 + 40 + 32, 89 + 20 + 32);   // junk files: a tool's first page
    Settle();
    SaveWindowPicture(main, L"tool-page");
    kvn.ClickAt(17 + 27, 175 + 64 * 2 + 27);    // back up your data, from the strip
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);   // back up files: the page with the longest links
    Settle();
    SaveWindowPicture(main, L"backup-page");

    // The toolbar, with the mouse on Help: its hint shows below.
    POINT help{540 + 40, 6 + 11};
    ::ClientToScreen(main, &help);
    ::SetCursorPos(help.x - 20, help.y + 60);
    ::Sleep(100);
    ::SetCursorPos(help.x, help.y);
    ::Sleep(1200);
    SaveScreenPicture(ClientPart(main, 380, 0, 721, 110), L"toolbar");
    ::SetCursorPos(0, 0);

    kvn.ClickAt(624 + 27, 31 + 11, false);      // about
    HWND about = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(about);
    Settle();
    SaveWindowPicture(about, L"about");
    ::PostMessageW(about, WM_CLOSE, 0, 0);
}

// The registry findings (advanced scan, planted entries ticked), the folder
// cleaner with two folders, the privacy page and the cookie list.
TEST(KvnScreenshots, DISABLED_CleanerPages) {
    ProgramFolder program;
    kvtest::ScratchKey scratch;
    kvtest::ScratchDir sandbox(L"Shots");
    kv::TLanguage lang;
    lang.LoadLanguageFile(program / L"Languages\\english.lng");
    auto caption = [&](const wchar_t* section) { return lang.GetComponentText(section, L"Caption"); };

    const std::wstring gone = sandbox / L"Program Files\\Old Tool\\";
    SetUserValue(scratch.subkey() + L"\\Old Tool", L"Path", gone + L"oldtool.exe");
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Plugins", L"Spell", gone + L"spell.dll");
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Recent", L"", gone + L"Letters\\report.txt");
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Recent", L"Cache", gone + L"cache.tmp");
    const std::wstring cookies = kv::ExcludeTrailingBackslash(sandbox.mkdir(L"Cookies"));
    sandbox.write(L"Cookies\\user@news.example.txt", "id\n42\nnews.example.com/\n1\n");
    sandbox.write(L"Cookies\\user@shop.example.txt", "cart\n7\nshop.example.org/basket/\n1\n");
    sandbox.write(L"Cookies\\user@mail.example.txt", "sid\nx\nmail.example.net/\n1\n");
    ShellFolderRedirect redirect(L"Cookies", cookies);

    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(Tile(292, 166).x, Tile(292, 166).y);   // advanced features
    kvn.ClickAt(Tile(292, 40).x, Tile(292, 40).y);     // registry cleaner
    ClickControl(kvn.WaitForControl(caption(L"rdRegistryCleanerAdvanced").c_str()));
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"registry-options");
    kvn.ClickAt(kNext.x, kNext.y, false);
    ASSERT_TRUE(kvn.WaitForPage(8, 240000));   // the findings page
    HWND list = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(list);
    const std::wstring ours = L"HKEY_CURRENT_USER\\" + scratch.subkey();
    const auto rows = kvn.ListRows(list, 1);
    for (size_t i = 0; i < rows.size(); ++i)
        if (kv::SameText(rows[i][0].substr(0, ours.size()), ours) && rows[i][0].find(L"Plugins") == std::wstring::npos)
            kvn.ClickRowCheckBox(list, static_cast<int>(i));
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"registry-results");

    kvn.ClickAt(44, 175 + 27);                         // clean my computer, from the strip
    kvn.ClickAt(Tile(292, 208).x, Tile(292, 208).y);   // folder cleaner
    HWND folders = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(folders);
    size_t count = 0;
    for (const wchar_t* name : {L"Browser cache", L"Build output"}) {
        const std::wstring path = kv::ExcludeTrailingBackslash(sandbox.mkdir(name));
        ClickControl(kvn.WaitForControl(caption(L"btnFolderCleanerAddFolder").c_str()), false);
        ASSERT_TRUE(kvn.ChooseInFolderBrowser(path));
        ++count;
        for (int i = 0; i < 250 && kvn.ListRows(folders, 1).size() < count; ++i) ::Sleep(20);
    }
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"folder-cleaner");

    kvn.ClickAt(44, 175 + 27);
    kvn.ClickAt(Tile(40, 302).x, Tile(40, 302).y);     // internet privacy
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"privacy-page");
    kvn.ClickAt(Tile(292, 20).x, Tile(292, 20).y, false);   // cookies
    HWND remove = kvn.WaitForControl(caption(L"btnCookiesListRemove").c_str());
    ASSERT_TRUE(remove);
    HWND dialog = ::GetAncestor(remove, GA_ROOT);
    HWND cookieList = FindVisibleChild(dialog, L"SysListView32");
    ASSERT_TRUE(cookieList);
    kvn.ClickRowCheckBox(cookieList, 0);
    Settle();
    SaveWindowPicture(dialog, L"cookie-list");
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// The duplicate finder's groups beside the group view, the result filter
// window and the organize window with two folders.
TEST(KvnScreenshots, DISABLED_DuplicatesFilterAndOrganize) {
    ProgramFolder program;
    kvtest::ScratchDir sandbox(L"Dupes");
    kv::TLanguage lang;
    lang.LoadLanguageFile(program / L"Languages\\english.lng");
    auto caption = [&](const wchar_t* section) { return lang.GetComponentText(section, L"Caption"); };
    for (const wchar_t* sub : {L"Documents\\", L"Backup\\", L"Desktop\\"}) {
        sandbox.write(std::wstring(sub) + L"report.doc", std::string(40000, 'r'));
        sandbox.write(std::wstring(sub) + L"budget.xls", std::string(12000, 'b'));
    }
    sandbox.write(L"Documents\\photo.jpg", std::string(250000, 'p'));
    sandbox.write(L"Desktop\\photo.jpg", std::string(250000, 'p'));

    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(Tile(292, 166).x, Tile(292, 166).y);   // advanced features
    kvn.ClickAt(Tile(40, 40).x, Tile(40, 40).y);       // duplicate files
    ClickControl(kvn.WaitForControl(caption(L"btnClearAllPaths").c_str()));
    ClickControl(kvn.WaitForControl(caption(L"btnAddScanDrive").c_str()), false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(kv::ExcludeTrailingBackslash(sandbox.path())));
    kvn.ClickAt(kNext.x, kNext.y);
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"duplicates-options");
    kvn.ClickAt(kNext.x, kNext.y);
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(kvn::TPage::ScanResults), 60000));
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"duplicates-groups");

    ClickControl(kvn.WaitForControl(caption(L"btnScaResultsFilter").c_str()), false);
    HWND filter = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(filter);
    Settle();
    SaveWindowPicture(filter, L"filter");
    ::PostMessageW(filter, WM_CLOSE, 0, 0);
    for (int i = 0; i < 250 && ::IsWindowVisible(filter); ++i) ::Sleep(20);

    ClickControl(kvn.WaitForControl(caption(L"btnScanResultsOrganize").c_str()), false);
    for (const wchar_t* name : {L"Sorted documents", L"Old pictures"}) {
        const std::wstring path = kv::ExcludeTrailingBackslash(sandbox.mkdir(name));
        ClickControl(kvn.WaitForControl(caption(L"btnAdd").c_str()), false);
        ASSERT_TRUE(kvn.ChooseInFolderBrowser(path));
        ::Sleep(300);
    }
    HWND organize = ::GetAncestor(kvn.WaitForControl(caption(L"btnRemove").c_str()), GA_ROOT);
    ASSERT_TRUE(organize);
    Settle();
    SaveWindowPicture(organize, L"organize");
    ::PostMessageW(organize, WM_CLOSE, 0, 0);
}
