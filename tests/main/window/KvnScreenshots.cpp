// Pictures of the real window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
// The pictures are taken from the screen the way it shows, into the build
// folder (drive D:).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KvnDriver.h"
#include "core/Language.h"
#include "core/Strings.h"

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

// The registry findings (advanced scan, planted entries ticked), the folder
// cleaner with two folders, the privacy page and the cookie list.
TEST(KvnScreenshots, DISABLED_CleanerPages) {
    ProgramFolder program;
    kvtest::ScratchKey scratch;
    kvtest::ScratchDir sandbox(L"Shots");
    const std::wstring folder = kvtest::TestProgramDir() + L"..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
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
    SaveWindowPicture(kvn.MainWindow(), folder + L"registry-options.bmp");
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
    SaveWindowPicture(kvn.MainWindow(), folder + L"registry-results.bmp");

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
    SaveWindowPicture(kvn.MainWindow(), folder + L"folder-cleaner.bmp");

    kvn.ClickAt(44, 175 + 27);
    kvn.ClickAt(Tile(40, 302).x, Tile(40, 302).y);     // internet privacy
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"privacy-page.bmp");
    kvn.ClickAt(Tile(292, 20).x, Tile(292, 20).y, false);   // cookies
    HWND remove = kvn.WaitForControl(caption(L"btnCookiesListRemove").c_str());
    ASSERT_TRUE(remove);
    HWND dialog = ::GetAncestor(remove, GA_ROOT);
    HWND cookieList = FindVisibleChild(dialog, L"SysListView32");
    ASSERT_TRUE(cookieList);
    kvn.ClickRowCheckBox(cookieList, 0);
    Settle();
    SaveWindowPicture(dialog, folder + L"cookie-list.bmp");
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
}
