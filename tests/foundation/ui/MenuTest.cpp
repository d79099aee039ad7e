// Popup menu pictures: the items that have one are left to the menu to
// measure and draw, and it draws them with the list's transparency.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "UiTestSupport.h"
#include "ui/Graphics.h"
#include "ui/ImageList.h"
#include "ui/Menu.h"

using namespace kv::ui;
using uitest::Owned;

TEST(Menus, ItemPicturesAreDrawnByTheMenuWithoutTheirKeyColour) {
    Owned<TComponent> owner(new TComponent(nullptr));
    // Picture 0: an 8 x 8 red square on the key colour.
    auto* images = new TImageList(owner.get(), 16, 16);
    TBitmap picture(16, 16);
    picture.Fill(RGB(255, 0, 255));
    picture.Canvas().FillRect(RECT{4, 4, 12, 12}, RGB(255, 0, 0));
    images->AddMasked(picture, RGB(255, 0, 255));
    auto* menu = new TPopupMenu(owner.get());
    menu->Add(L"mnRed", L"Red")->SetImageIndex(0);
    menu->Add(L"mnPlain", L"Plain");

    // Only with a picture list are the items' pictures the menu's to draw.
    for (bool withImages : {false, true}) {
        menu->SetImages(withImages ? images : nullptr);
        std::vector<TMenuItem*> byId;
        UniqueMenu built = menu->BuildMenu(byId);
        for (UINT id : {1u, 2u}) {
            MENUITEMINFOW info{.cbSize = sizeof(MENUITEMINFOW), .fMask = MIIM_BITMAP | MIIM_DATA};
            ASSERT_TRUE(::GetMenuItemInfoW(built.get(), id, FALSE, &info));
            const bool hasPicture = withImages && id == 1;
            EXPECT_EQ(info.hbmpItem, hasPicture ? HBMMENU_CALLBACK : nullptr) << id;
            if (hasPicture) EXPECT_EQ(info.dwItemData, 0u);
        }
    }

    MEASUREITEMSTRUCT measure{.CtlType = ODT_MENU, .itemID = 1, .itemData = 0};
    ASSERT_TRUE(menu->MeasureOrDrawPicture(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure)));
    EXPECT_GE(measure.itemWidth, 16u);
    EXPECT_EQ(measure.itemHeight, 16u);

    TBitmap item(40, 20);
    item.Fill(RGB(0, 0, 128));   // the item's background, as the menu paints it
    DRAWITEMSTRUCT draw{.CtlType = ODT_MENU, .itemID = 1, .hDC = item.Dc(), .rcItem = {0, 0, 40, 20}, .itemData = 0};
    ASSERT_TRUE(menu->MeasureOrDrawPicture(WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw)));
    ::GdiFlush();
    int red = 0, key = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            red += item.Pixel(x, y) == RGB(255, 0, 0);
            key += item.Pixel(x, y) == RGB(255, 0, 255);
        }
    EXPECT_EQ(red, 64);
    EXPECT_EQ(key, 0);

    // Not a picture of this menu: left alone.
    draw.itemData = 5;
    EXPECT_FALSE(menu->MeasureOrDrawPicture(WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw)));
    draw.CtlType = ODT_LISTBOX;
    draw.itemData = 0;
    EXPECT_FALSE(menu->MeasureOrDrawPicture(WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw)));
    EXPECT_FALSE(TPopupMenu::OwnerDrawPicture(WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw))) << "no menu shows";
}
