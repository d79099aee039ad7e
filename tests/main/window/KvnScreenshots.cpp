// Pictures of the real window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
// The pictures are taken from the screen the way it shows, into the build
// folder (drive D:).
#include <gtest/gtest.h>

#include <shlobj.h>

#include "KvnDriver.h"
#include "logic/Ftp/FtpRecords.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/Backup/LocalBackups.h"
#include "logic/UserLists.h"
#include "logic/WindowSetup.h"
#include "PlantedEntries.h"
#include "support/Screenshot.h"
#include "core/Language.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "logic/Startup/Shortcuts.h"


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

// A picture button of the window by its caption in the language file.
void PressButton(const ProgramFolder& program, HWND window, const wchar_t* section, bool wait = true) {
    if (HWND button = FindVisibleChild(window, L"KvUiWindow", program.Caption(section)))
        ClickWindow(button, wait);
}

void SelectRow(HWND list, std::wstring_view text) {
    const int row = ListViewRow(list, text);
    if (row < 0) return;
    RECT r = ListViewRowRect(list, row);
    ClickWindowAt(list, {r.left + 8, (r.top + r.bottom) / 2});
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

TEST(KvnScreenshots, DISABLED_SplitAndCombinePages) {
    ProgramFolder program;
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(174 + 292 + 32, 89 + 166 + 32);   // advanced features
    kvn.ClickAt(174 + 40 + 32, 89 + 150 + 32);    // split and combine
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);     // split a file
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"split-page");
    kvn.ClickAt(492 + 49, 505 + 12);              // back to the choice
    kvn.ClickAt(174 + 292 + 32, 89 + 40 + 32);    // combine
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"combine-page");
}

TEST(KvnScreenshots, DISABLED_FtpBackupPages) {
    ProgramFolder program;
    {
        // A saved connection and a recorded upload for the dialog and the list.
        kvtest::ScratchDir recycled(L"recycled");
        kvn::UserLists lists;
        ASSERT_TRUE(lists.Open(program / L"Data", recycled.path()).lists.opened);
        kvn::ftp::TConnectionFields office{L"Office", L"ftp.example.org", L"21", L"/backups", L"anna", L"secret"};
        kvn::ftp::SaveConnection(lists.FTPConnections, office);
        kvn::ftp::RecordUpload(lists.FTPBackup, office, L"Documents.zip", std::wstring(64, L'a'),
                               kvn::db::NowDateTime());
    }
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    HWND main = kvn.MainWindow();
    kvn.ClickAt(174 + 40 + 32, 89 + 56 + 32);     // clean my computer: the strip shows
    kvn.ClickAt(17 + 27, 175 + 64 * 2 + 27);      // back up your data, from the strip
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);     // back up files
    kvn.ClickAt(174 + 292 + 32, 89 + 40 + 32);    // to an FTP server
    kvtest::ScratchDir docs(L"docs");
    docs.write(L"a.txt", "alpha");
    kvn.ClickAt(174 + 429 + 55, 89 + 383 + 11, false);   // add folder: Next wants something to back up
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(kv::ExcludeTrailingBackslash(docs.path())));
    kvn.ClickAt(593 + 49, 505 + 12);              // Next: the options page
    Settle();
    SaveWindowPicture(main, L"ftp-backup-page");
    kvn.ClickAt(174 + 8 + 318 + 47, 89 + 8 + 7 + 11, false);   // Load...: the saved connections
    if (HWND dialog = kvn.FindOtherWindow(20000)) {
        Settle();
        SaveWindowPicture(dialog, L"ftp-connections");
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        ::Sleep(300);
    }
    kvn.ClickAt(17 + 27, 175 + 64 * 2 + 27);      // back up your data
    kvn.ClickAt(174 + 292 + 32, 89 + 40 + 32);    // restore a backup
    Settle();
    SaveWindowPicture(main, L"ftp-restore-page");
}

// The backup pages with a local backup recorded, so the restore page shows
// it and the paths it restores to.
TEST(KvnScreenshots, DISABLED_BackupAndRestorePages) {
    kvtest::ScratchDir data(L"data");
    const std::wstring docs = data.mkdir(L"Documents");
    data.write(L"Documents\\letter.txt", "Dear reader");
    data.write(L"Documents\\Photos\\beach.jpg", std::string(5000, 'j'));
    const std::wstring zip = data.mkdir(L"Backups") + L"\\documents.zip";
    ProgramFolder program;
    {
        kvn::UserLists lists;
        lists.Open(program / L"Data", data.mkdir(L"Recycled") + L"\\");
        kvn::backup::WriteBackupArchive(kvn::backup::BuildBackupList({{docs, kvn::backup::TSelectionKind::Folder}}, {}),
                                        zip, {}, {}, {});
        kvn::backup::RecordLocalBackup(lists.LocalBackup, zip);
    }
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(174 + 40 + 32, 89 + 166 + 32);    // back up your data
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);     // back up files
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);     // on this computer
    kvn.ClickAt(174 + 429 + 55, 89 + 383 + 11, false);   // add folder
    kvn.ChooseInFolderBrowser(docs);
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"backup-select-page");
    kvn.ClickAt(593 + 49, 505 + 12);              // Next: the options
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"backup-options-page");
    kvn.ClickAt(492 + 49, 505 + 12);              // back to the choice
    kvn.ClickAt(174 + 292 + 32, 89 + 40 + 32);    // restore a backup
    kvn.ClickAt(174 + 16 + 100, 89 + 26 + 24 + 8);   // the recorded backup
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"restore-page");
}

// The registry findings (advanced scan, planted entries ticked), the folder
// cleaner with two folders, the privacy page and the cookie list.
TEST(KvnScreenshots, DISABLED_CleanerPages) {
    ProgramFolder program;
    kvtest::ScratchKey scratch;
    kvtest::ScratchDir sandbox(L"Shots");

    const std::wstring gone = sandbox / L"Program Files\\Old Tool\\";
    SetUserValue(scratch.subkey() + L"\\Old Tool", L"Path", gone + L"oldtool.exe");
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Plugins", L"Spell", gone + L"spell.dll");
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Recent", L"", gone + L"Letters\\report.txt");
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Recent", L"Cache", gone + L"cache.tmp");
    // One the removal cannot delete, as a standard user's machine key.
    SetUserValue(scratch.subkey() + L"\\Old Tool\\Service", L"Helper", gone + L"helper.exe");
    scratch.denyValueChanges(L"Old Tool\\Service");
    const std::wstring cookies = kv::ExcludeTrailingBackslash(sandbox.mkdir(L"Cookies"));
    sandbox.write(L"Cookies\\user@news.example.txt", "id\n42\nnews.example.com/\n1\n");
    sandbox.write(L"Cookies\\user@shop.example.txt", "cart\n7\nshop.example.org/basket/\n1\n");
    sandbox.write(L"Cookies\\user@mail.example.txt", "sid\nx\nmail.example.net/\n1\n");
    ShellFolderRedirect redirect(L"Cookies", cookies);

    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(Tile(292, 166).x, Tile(292, 166).y);   // advanced features
    kvn.ClickAt(Tile(292, 40).x, Tile(292, 40).y);     // registry cleaner
    ClickControl(kvn.WaitForControl(program.Caption(L"rdRegistryCleanerAdvanced").c_str()));
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"registry-options");
    kvn.ClickAt(kNext.x, kNext.y, false);
    if (kvn.WaitForPage(2, 10000)) {   // the scan page, while the walk runs
        ::Sleep(400);
        SaveWindowPicture(kvn.MainWindow(), L"registry-scan");
    }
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
    // The notice after the removal: what went, its undo file, what stayed and why.
    ClickControl(kvn.WaitForControl(program.Caption(L"btnRegistryCleanerRemove").c_str()), false);
    ClickControl(kvn.WaitForControl(program.Caption(L"btnYes").c_str()), false);
    if (HWND ok = kvn.WaitForControl(program.Caption(L"btnOk").c_str(), 60000)) {
        Settle();
        SaveWindowPicture(::GetAncestor(ok, GA_ROOT), L"registry-removed");
        ClickControl(ok, false);
    }
    const std::wstring backups = kvn::BackupsFolder(program.path());
    std::vector<std::wstring> undoFiles;
    kv::ListFilesByMask(backups, L"Registry *.reg", undoFiles);
    for (const auto& name : undoFiles) ::DeleteFileW((backups + L"\\" + name).c_str());

    kvn.ClickAt(44, 175 + 27);                         // clean my computer, from the strip
    kvn.ClickAt(Tile(292, 208).x, Tile(292, 208).y);   // folder cleaner
    HWND folders = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(folders);
    size_t count = 0;
    for (const wchar_t* name : {L"Browser cache", L"Build output"}) {
        const std::wstring path = kv::ExcludeTrailingBackslash(sandbox.mkdir(name));
        ClickControl(kvn.WaitForControl(program.Caption(L"btnFolderCleanerAddFolder").c_str()), false);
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
    HWND remove = kvn.WaitForControl(program.Caption(L"btnCookiesListRemove").c_str());
    ASSERT_TRUE(remove);
    HWND dialog = ::GetAncestor(remove, GA_ROOT);
    HWND cookieList = FindVisibleChild(dialog, L"SysListView32");
    ASSERT_TRUE(cookieList);
    kvn.ClickRowCheckBox(cookieList, 0);
    Settle();
    SaveWindowPicture(dialog, L"cookie-list");
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// The startup manager and the uninstall list with rows, and the entry
// editor. The rows are planted in the throw-away prefix and removed again.
TEST(KvnScreenshots, DISABLED_StartupAndUninstallPages) {
    ProgramFolder program;
    kvtest::ScratchDir files(L"files");
    const std::wstring folder = files.mkdir(L"Tray Helper"), tool = folder + L"\\helper.exe";
    ::CopyFileW(kvtest::HelperExe().c_str(), tool.c_str(), FALSE);
    const std::wstring quoted = L"\"" + tool + L"\"";
    PlantedRunValue tray{HKEY_CURRENT_USER, L"Tray Helper (KeelhavenTest)"};
    WriteRegText(HKEY_CURRENT_USER, kRunKey, tray.name, quoted + L" /tray");
    PlantedRunValue updater{HKEY_CURRENT_USER, L"Updater (KeelhavenTest)"};
    WriteRegText(HKEY_CURRENT_USER, kRunKey, updater.name, files / L"Updater\\update.exe -check");
    PlantedRunValue mixer{HKEY_LOCAL_MACHINE, L"Sound Mixer (KeelhavenTest)"};
    WriteRegText(HKEY_LOCAL_MACHINE, kRunKey, mixer.name, tool + L" -hidden");
    wchar_t startup[MAX_PATH] = {};
    ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, 0, startup), S_OK);
    PlantedFile notes{std::wstring(startup) + L"\\Notes (KeelhavenTest).lnk"};
    ASSERT_TRUE(kvn::SetShortcutTarget(notes.path, tool, L"-min -x"));
    PlantedUninstallKey album(L"KeelhavenTest.PhotoAlbum", L"Photo Album 3.2 (KeelhavenTest)", quoted + L" /uninstall");
    PlantedUninstallKey game(L"KeelhavenTest.OldGame", L"Old Game (KeelhavenTest)", files / L"Old Game\\unins000.exe");
    PlantedUninstallKey office(L"KeelhavenTest.OfficeTools", L"Office Tools (KeelhavenTest)", quoted + L" /remove");

    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(174 + 292 + 32, 89 + 56 + 32);   // system configuration
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);    // startup manager
    HWND list = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(list);
    SelectRow(list, L"Tray Helper (KeelhavenTest)");
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"startup-manager");
    PressButton(program, kvn.MainWindow(), L"btnEditStartup", false);
    HWND editor = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(editor);
    Settle();
    SaveWindowPicture(editor, L"startup-edit");
    PressButton(program, editor, L"btnCancel");
    WaitUntil([&] { return !::IsWindowVisible(editor); });

    kvn.ClickAt(492 + 49, 505 + 12);              // back to system configuration
    kvn.ClickAt(174 + 292 + 32, 89 + 150 + 32);  // uninstall programs
    list = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(list);
    SelectRow(list, L"Photo Album 3.2 (KeelhavenTest)");
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"uninstall-list");
}

// The shutdown manager as it opens and with its schedule switched on, and
// every page of the system tweaks, chosen in the selector by keyboard.
TEST(KvnScreenshots, DISABLED_ShutdownAndTweakPages) {
    ProgramFolder program;
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    const int pageX = 174, pageY = 89;
    kvn.ClickAt(pageX + 292 + 32, pageY + 56 + 32);   // system configuration
    kvn.ClickAt(pageX + 292 + 32, pageY + 40 + 32);   // shutdown manager
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"shutdown");
    kvn.ClickAt(pageX + 24 + 8, pageY + 14 + 9);      // switched on
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_DOWN);   // daily
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_DOWN);   // weekly
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"shutdown-weekly");
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_UP);
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_UP);     // once: the date
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"shutdown-once");

    kvn.ClickAt(492 + 49, 505 + 12);                   // back to system configuration
    kvn.ClickAt(pageX + 40 + 32, pageY + 150 + 32);   // system tweaks
    const wchar_t* pages[] = {L"explorer", L"interface", L"mouse", L"start-menu", L"system", L"boot-menu", L"win-nt"};
    for (int i = 0; i < 7; ++i) {
        if (i > 0) kvn.KeyAt(pageX + 8 + 60, pageY + 30 + 100, VK_DOWN);
        Settle();
        SaveWindowPicture(kvn.MainWindow(), L"tweak-" + std::to_wstring(i) + L"-" + pages[i]);
    }
}

// The duplicate finder's groups beside the group view, the result filter
// window and the organize window with two folders.
TEST(KvnScreenshots, DISABLED_DuplicatesFilterAndOrganize) {
    ProgramFolder program;
    kvtest::ScratchDir sandbox(L"Dupes");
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
    ClickControl(kvn.WaitForControl(program.Caption(L"btnClearAllPaths").c_str()));
    ClickControl(kvn.WaitForControl(program.Caption(L"btnAddScanDrive").c_str()), false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(kv::ExcludeTrailingBackslash(sandbox.path())));
    kvn.ClickAt(kNext.x, kNext.y);
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"duplicates-options");
    kvn.ClickAt(kNext.x, kNext.y);
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(kvn::TPage::ScanResults), 60000));
    Settle();
    SaveWindowPicture(kvn.MainWindow(), L"duplicates-groups");

    ClickControl(kvn.WaitForControl(program.Caption(L"btnScaResultsFilter").c_str()), false);
    HWND filter = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(filter);
    Settle();
    SaveWindowPicture(filter, L"filter");
    ::PostMessageW(filter, WM_CLOSE, 0, 0);
    for (int i = 0; i < 250 && ::IsWindowVisible(filter); ++i) ::Sleep(20);

    // Organize moves the ticked files.
    ClickControl(kvn.WaitForControl(program.Caption(L"btnScanResultsSelectAll").c_str()));
    ClickControl(kvn.WaitForControl(program.Caption(L"btnScanResultsOrganize").c_str()), false);
    for (const wchar_t* name : {L"Sorted documents", L"Old pictures"}) {
        const std::wstring path = kv::ExcludeTrailingBackslash(sandbox.mkdir(name));
        ClickControl(kvn.WaitForControl(program.Caption(L"btnAdd").c_str()), false);
        ASSERT_TRUE(kvn.ChooseInFolderBrowser(path));
        ::Sleep(300);
    }
    HWND organize = ::GetAncestor(kvn.WaitForControl(program.Caption(L"btnRemove").c_str()), GA_ROOT);
    ASSERT_TRUE(organize);
    Settle();
    SaveWindowPicture(organize, L"organize");
    ::PostMessageW(organize, WM_CLOSE, 0, 0);
}
