// Pictures of the real window for review, not a check: run by
// scripts/screenshots.sh, which turns them into build/screenshots/*.png.
// The pictures are taken from the screen the way it shows, into the build
// folder (drive D:).
#include <gtest/gtest.h>

#include "KvnDriver.h"
#include "support/Screenshot.h"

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
