// Popup menu pictures: drawn beside their items with the list's transparency
// (the owner-drawn pictures of the menu on screen), read back from the menu
// window's pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include "UiTestSupport.h"
#include "ui/Form.h"
#include "ui/Graphics.h"
#include "ui/ImageList.h"
#include "ui/Menu.h"
#include "ui/Timer.h"

using namespace kv::ui;
using uitest::Owned;

namespace {

struct Seen {
    int red = 0, key = 0;
};

// Counts the pure red and pure key pixels of the visible menu window of this
// thread, then closes the menu; false while no menu shows yet.
bool ReadMenuAndClose(Seen& seen) {
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (!menu || !::IsWindowVisible(menu)) return false;
    RECT r;
    ::GetClientRect(menu, &r);
    HDC dc = ::GetDC(menu);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            seen.red += c == RGB(255, 0, 0);
            seen.key += c == RGB(255, 0, 255);
        }
    ::ReleaseDC(menu, dc);
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    return true;
}

} // namespace

TEST(Menus, ItemPicturesAreDrawnWithoutTheirKeyColour) {
    Owned<TForm> form(new TForm(nullptr));
    form->SetBounds(60, 60, 300, 200);
    form->Show();
    // Picture 0: an 8 x 8 red square on the key colour.
    auto* images = new TImageList(form.get(), 16, 16);
    TBitmap picture(16, 16);
    picture.Fill(RGB(255, 0, 255));
    picture.Canvas().FillRect(RECT{4, 4, 12, 12}, RGB(255, 0, 0));
    images->AddMasked(picture, RGB(255, 0, 255));
    auto* menu = new TPopupMenu(form.get());
    menu->Add(L"mnRed", L"Red")->SetImageIndex(0);
    menu->Add(L"mnPlain", L"Plain");

    for (bool withImages : {false, true}) {
        menu->SetImages(withImages ? images : nullptr);
        Seen seen;
        bool read = false;
        auto* timer = new TTimer(form.get());
        timer->SetInterval(300);
        timer->OnTimer = [&](TComponent*) { read = read || ReadMenuAndClose(seen); };
        timer->SetEnabled(true);
        menu->Popup(80, 80);   // returns once the menu is closed
        timer->Free();
        ASSERT_TRUE(read) << "the menu was never seen";
        EXPECT_EQ(seen.red, withImages ? 64 : 0);
        EXPECT_EQ(seen.key, 0);
    }
}
