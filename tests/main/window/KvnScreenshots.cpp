// Pictures of the real window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
// The pictures are taken from the screen the way it shows, into the build
// folder (drive D:).
#include <gtest/gtest.h>

#include "KvnDriver.h"
#include "support/ScreenPicture.h"

using namespace kvntest;

namespace {

void Settle() { ::Sleep(700); }   // let the last repaints reach the screen

} // namespace

TEST(KvnScreenshots, DISABLED_MainMenuAreaPageAndAboutBox) {
    ProgramFolder program;
    const std::wstring folder = kvtest::ScreenshotFolder();
    KvnProcess kvn(program.path());
    // The splash window shows for a moment only: taken when it is seen.
    if (HWND splash = kvn.FindOtherWindow(20000)) {
        ::Sleep(120);
        kvtest::SaveWindowPicture(splash, folder + L"splash.bmp");
    }
    ASSERT_TRUE(kvn.WaitMainWindow());
    Settle();
    kvtest::SaveWindowPicture(kvn.MainWindow(), folder + L"main-menu.bmp");
    kvn.ClickAt(174 + 40 + 32, 89 + 56 + 32);   // clean my computer
    Settle();
    kvtest::SaveWindowPicture(kvn.MainWindow(), folder + L"area-page.bmp");
    kvn.ClickAt(174 + 40 + 32, 89 + 20 + 32);   // junk files: a tool's first page
    Settle();
    kvtest::SaveWindowPicture(kvn.MainWindow(), folder + L"tool-page.bmp");
    kvn.ClickAt(620 + 42, 31 + 11, false);      // about
    HWND about = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(about);
    Settle();
    kvtest::SaveWindowPicture(about, folder + L"about.bmp");
    ::PostMessageW(about, WM_CLOSE, 0, 0);
}
