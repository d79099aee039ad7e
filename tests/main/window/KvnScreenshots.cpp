// Pictures of the real window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
// The pictures are taken from the screen the way it shows, into the build
// folder (drive D:).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <shlobj.h>

#include "KvnDriver.h"
#include "PlantedEntries.h"
#include "core/Language.h"
#include "logic/Startup/Shortcuts.h"

using namespace kvntest;

namespace {

// The part of the screen a window covers, as a 24-bit bottom-up BMP file.
void SaveWindowPicture(HWND window, const std::wstring& path) {
    RECT r;
    ASSERT_TRUE(::GetWindowRect(window, &r));
    const int w = r.right - r.left, h = r.bottom - r.top;
    auto releaseScreen = [](HDC dc) { ::ReleaseDC(nullptr, dc); };
    std::unique_ptr<HDC__, decltype(releaseScreen)> screen(::GetDC(nullptr), releaseScreen);
    std::unique_ptr<HDC__, decltype(&::DeleteDC)> memory(::CreateCompatibleDC(screen.get()), &::DeleteDC);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    auto deleteBitmap = [](HBITMAP b) { ::DeleteObject(b); };
    std::unique_ptr<HBITMAP__, decltype(deleteBitmap)> bmp(
        ::CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0), deleteBitmap);
    ASSERT_TRUE(memory && bmp);
    HGDIOBJ old = ::SelectObject(memory.get(), bmp.get());
    ::BitBlt(memory.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u, size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(BITMAPINFOHEADER));
    bytes.append(static_cast<const char*>(bits), size);
    ::SelectObject(memory.get(), old);
    kvtest::WriteFileBytes(path, bytes);
}

std::wstring ShotFolder() {
    std::wstring folder = kvtest::TestProgramDir() + L"..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void Settle() { ::Sleep(700); }   // let the last repaints reach the screen

// A picture button of the window by its caption in the language file.
void PressButton(const ProgramFolder& program, HWND window, const wchar_t* section, bool wait = true) {
    kv::TLanguage lang;
    lang.LoadLanguageFile(program / L"Languages\\english.lng");
    if (HWND button = FindVisibleChild(window, L"KvUiWindow", lang.GetComponentText(section, L"Caption")))
        ClickWindow(button, wait);
}

void SelectRow(HWND list, std::wstring_view text) {
    const int row = ListViewRow(list, text);
    if (row < 0) return;
    RECT r = ListViewRowRect(list, row);
    ClickWindowAt(list, {r.left + 8, (r.top + r.bottom) / 2});
}

} // namespace

TEST(KvnScreenshots, DISABLED_MainMenuAreaPageAndAboutBox) {
    ProgramFolder program;
    const std::wstring folder = ShotFolder();
    KvnProcess kvn(program.path());
    // The splash window shows for a moment only: taken when it is seen.
    if (HWND splash = kvn.FindOtherWindow(20000)) {
        ::Sleep(120);
        SaveWindowPicture(splash, folder + L"splash.bmp");
    }
    ASSERT_TRUE(kvn.WaitMainWindow());
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"main-menu.bmp");
    kvn.ClickAt(174 + 40 + 32, 89 + 56 + 32);   // clean my computer
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"area-page.bmp");
    kvn.ClickAt(174 + 40 + 32, 89 + 20 + 32);   // junk files: a tool's first page
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"tool-page.bmp");
    kvn.ClickAt(620 + 42, 31 + 11, false);      // about
    HWND about = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(about);
    Settle();
    SaveWindowPicture(about, folder + L"about.bmp");
    ::PostMessageW(about, WM_CLOSE, 0, 0);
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

    const std::wstring shots = ShotFolder();
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(174 + 292 + 32, 89 + 56 + 32);   // system configuration
    kvn.ClickAt(174 + 40 + 32, 89 + 40 + 32);    // startup manager
    HWND list = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(list);
    SelectRow(list, L"Tray Helper (KeelhavenTest)");
    Settle();
    SaveWindowPicture(kvn.MainWindow(), shots + L"startup-manager.bmp");
    PressButton(program, kvn.MainWindow(), L"btnEditStartup", false);
    HWND editor = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(editor);
    Settle();
    SaveWindowPicture(editor, shots + L"startup-edit.bmp");
    PressButton(program, editor, L"btnCancel");
    WaitUntil([&] { return !::IsWindowVisible(editor); });

    kvn.ClickAt(492 + 49, 505 + 12);              // back to system configuration
    kvn.ClickAt(174 + 292 + 32, 89 + 150 + 32);  // uninstall programs
    list = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(list);
    SelectRow(list, L"Photo Album 3.2 (KeelhavenTest)");
    Settle();
    SaveWindowPicture(kvn.MainWindow(), shots + L"uninstall-list.bmp");
}
