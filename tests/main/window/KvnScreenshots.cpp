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

// The shutdown manager as it opens and with its schedule switched on, and
// every page of the system tweaks, chosen in the selector by keyboard.
TEST(KvnScreenshots, DISABLED_ShutdownAndTweakPages) {
    ProgramFolder program;
    const std::wstring folder = ShotFolder();
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    const int pageX = 174, pageY = 89;
    kvn.ClickAt(pageX + 292 + 32, pageY + 56 + 32);   // system configuration
    kvn.ClickAt(pageX + 292 + 32, pageY + 40 + 32);   // shutdown manager
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"shutdown.bmp");
    kvn.ClickAt(pageX + 24 + 8, pageY + 14 + 9);      // switched on
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_DOWN);   // daily
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_DOWN);   // weekly
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"shutdown-weekly.bmp");
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_UP);
    kvn.KeyAt(pageX + 170 + 20, pageY + 50 + 10, VK_UP);     // once: the date
    Settle();
    SaveWindowPicture(kvn.MainWindow(), folder + L"shutdown-once.bmp");

    kvn.ClickAt(492 + 49, 505 + 12);                   // back to system configuration
    kvn.ClickAt(pageX + 40 + 32, pageY + 150 + 32);   // system tweaks
    const wchar_t* pages[] = {L"explorer", L"interface", L"mouse", L"start-menu", L"system", L"boot-menu", L"win-nt"};
    for (int i = 0; i < 7; ++i) {
        if (i > 0) kvn.KeyAt(pageX + 8 + 60, pageY + 30 + 100, VK_DOWN);
        Settle();
        SaveWindowPicture(kvn.MainWindow(), folder + L"tweak-" + std::to_wstring(i) + L"-" + pages[i] + L".bmp");
    }
}
