// Flat forms in real windows (under Xvfb): the skin system's built-in
// pictures, the window region from the corner masks, the title-bar drag,
// localization at the first showing only, title buttons without their
// picture files, and the close button's two-step close.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "UiTestUtil.h"
#include "support/TestSupport.h"
#include "ui/FlatForm.h"

using namespace kv::ui;
using uitest::ExceptionCatcher;
using uitest::Owned;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {

using uitest::kDataFolder;

// Every test gets its own skin system and localization hook.
class FlatFormTest : public ::testing::Test {
protected:
    void SetUp() override { savedHook_ = TFlatForm::LocalizeHook(); }
    void TearDown() override { TFlatForm::LocalizeHook() = savedHook_; }
    uitest::SkinScope skin_;
    TFlatForm::TLocalizeHook savedHook_;

    static TFlatForm* NewFlatForm(int width, int height) {
        auto* form = new TFlatForm(nullptr);
        form->SetFormStyle(fsStayOnTop);   // above the windows of tests running beside this one
        form->SetBounds(60, 60, width, height);
        return form;
    }

};

void PostClick(TWinControl* window, POINT p) {
    HWND h = window->Handle();
    ::PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

POINT Middle(const TControl* c) { return POINT{c->Left() + c->Width() / 2, c->Top() + c->Height() / 2}; }

UniqueRegion WindowRegion(TWinControl* form) {
    UniqueRegion rgn(::CreateRectRgn(0, 0, 0, 0));
    if (::GetWindowRgn(form->Handle(), rgn.get()) == ERROR) return UniqueRegion();
    return rgn;
}

} // namespace

TEST_F(FlatFormTest, SkinSystemLoadsTheTenBuiltInPicturesOrFails) {
    SkinSizes loaded;
    for (int i = 0; i < kSkinPieceCount; ++i) {
        const TBitmap& p = FlatFormSystem->Picture(static_cast<SkinPiece>(i));
        loaded.size[i] = SIZE{p.Width(), p.Height()};
    }
    const SkinSizes shipped = SkinSizes::Shipped();
    for (int i = 0; i < kSkinPieceCount; ++i) {
        EXPECT_EQ(loaded.size[i].cx, shipped.size[i].cx) << i;
        EXPECT_EQ(loaded.size[i].cy, shipped.size[i].cy) << i;
    }
    EXPECT_EQ(FlatFormSystem->SkinFolder(), kDataFolder);
    // A module without the pictures: the resource error reaches the maker.
    EXPECT_THROW(TFlatFormSystem(kDataFolder, ::GetModuleHandleW(L"kernel32.dll")), EUiError);
}

TEST_F(FlatFormTest, ShippedSkinGivesTheFullRectangleAsRegion) {
    Owned<TFlatForm> form(NewFlatForm(500, 400));
    form->ShowFlat();
    UniqueRegion rgn = WindowRegion(form.get());
    ASSERT_TRUE(rgn);
    RECT box{};
    ::GetRgnBox(rgn.get(), &box);
    EXPECT_EQ(uitest::Box(box), (std::array<long, 4>{0, 0, 500, 400}));
    for (POINT p : {POINT{0, 0}, POINT{499, 0}, POINT{0, 399}, POINT{499, 399}, POINT{3, 20}})
        EXPECT_TRUE(::PtInRegion(rgn.get(), p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(form->SkinWidth(), 500);
    EXPECT_EQ(form->SkinHeight(), 400);
    // The skin picture is as large as the form, the title strip drawn on it.
    const TBitmap& skin = form->SkinImage()->Picture();
    EXPECT_EQ(skin.Width(), 500);
    EXPECT_EQ(skin.Height(), 400);
    EXPECT_EQ(skin.Pixel(100, 12), FlatFormSystem->Picture(SkinPiece::Top).Pixel(94, 12));
}

TEST_F(FlatFormTest, CornerMaskPixelsShapeTheWindowByColourClass) {
    std::array<TBitmap, kSkinPieceCount> pictures;
    for (int i = 0; i < kSkinPieceCount; ++i) pictures[i] = FlatFormSystem->Picture(static_cast<SkinPiece>(i));
    struct Case {
        COLORREF colour;
        bool inside;
    };
    const Case row0[] = {
        {RGB(0, 0, 255), false},     {RGB(255, 0, 0), true},  {RGB(160, 160, 160), true},
        {RGB(100, 200, 100), false}, {RGB(0, 0, 0), false},   {RGB(200, 210, 100), false},
    };
    TBitmap& left = pictures[static_cast<int>(SkinPiece::TopLeftMask)];
    for (int x = 0; x < 6; ++x) left.SetPixel(x, 0, row0[x].colour);
    TBitmap& right = pictures[static_cast<int>(SkinPiece::TopRightMask)];
    right.SetPixel(5, 1, RGB(0, 0, 255));
    FlatFormSystem = std::make_unique<TFlatFormSystem>(kDataFolder, pictures);

    Owned<TFlatForm> form(NewFlatForm(300, 200));
    form->ShowFlat();
    UniqueRegion rgn = WindowRegion(form.get());
    ASSERT_TRUE(rgn);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(::PtInRegion(rgn.get(), x, 0) != FALSE, row0[x].inside) << "x = " << x;
    EXPECT_TRUE(::PtInRegion(rgn.get(), 6, 0));
    EXPECT_FALSE(::PtInRegion(rgn.get(), 299, 1));
    EXPECT_TRUE(::PtInRegion(rgn.get(), 298, 1));
    EXPECT_TRUE(::PtInRegion(rgn.get(), 299, 0));
    EXPECT_TRUE(::PtInRegion(rgn.get(), 299, 199));
}

TEST_F(FlatFormTest, TitleBarDragsTheFormExceptOnTheTitleButtons) {
    Owned<TFlatForm> form(NewFlatForm(400, 300));
    form->ShowFlat();
    ASSERT_EQ(form->TitleBarHeight(), 25);
    auto hit = [&](int x, int y) {
        POINT s = form->ClientToScreen(POINT{x, y});
        return form->Perform(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    };
    const RECT close = form->CloseButton()->BoundsRect();
    const RECT help = form->HelpButton()->BoundsRect();
    ASSERT_FALSE(form->HelpButton()->Visible());
    struct Case {
        int x, y;
        LRESULT expected;
    };
    const Case cases[] = {
        {100, 0, HTCAPTION},
        {100, 25, HTCAPTION},
        {100, 26, HTCLIENT},
        {200, 150, HTCLIENT},
        {close.left, close.top, HTCLIENT},
        {close.right, close.bottom, HTCLIENT},   // the edges count as the button's
        {close.right + 1, 10, HTCAPTION},
        {close.left - 1, 10, HTCAPTION},
        {help.left + 3, 10, HTCLIENT},           // hidden, yet no drag there
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;

    form->SetTitleBarHeight(40);
    EXPECT_EQ(hit(100, 40), HTCAPTION);
    EXPECT_EQ(hit(100, 41), HTCLIENT);
}

TEST_F(FlatFormTest, LocalizedOnceAtFirstShowingShowHandlerEveryTime) {
    std::vector<std::string> events;
    TFlatForm::LocalizeHook() = [&](TWinControl&, LocalizePass pass) {
        events.push_back(pass == LocalizePass::FirstShowing ? "localize" : "wrong pass");
    };
    Owned<TFlatForm> form(NewFlatForm(320, 200));
    form->OnShow = [&](TComponent*) { events.push_back("show"); };

    form->ShowFlat();
    // Shown again while on screen: only brought to the front.
    form->ShowFlat();
    form->Hide();
    // Same size: the skin is not built again (the cleared picture stays).
    form->SkinImage()->SetPicture(TBitmap());
    form->ShowFlat();
    EXPECT_TRUE(form->SkinImage()->Picture().Empty());
    form->Hide();
    // New size: built again.
    form->SetBounds(60, 60, 360, 220);
    PostClick(form.get(), Middle(form->CloseButton()));
    EXPECT_EQ(form->ShowModalFlat(), mrCancel);
    EXPECT_EQ(form->SkinImage()->Picture().Width(), 360);
    EXPECT_EQ(form->SkinWidth(), 360);
    EXPECT_EQ(form->SkinHeight(), 220);

    EXPECT_EQ(events, (std::vector<std::string>{"localize", "show", "show", "show"}));
}

TEST_F(FlatFormTest, TitleButtonsWithoutPictureFilesDrawTheirOwnGlyph) {
    kvtest::ScratchDir dir;
    dir.write(L"broken\\Buttons\\Main\\x.bmp", "not a picture");
    const std::wstring folders[] = {kDataFolder, dir / L"empty\\", dir / L"broken\\"};
    for (const std::wstring& folder : folders) {
        SCOPED_TRACE(testing::Message() << std::string(folder.begin(), folder.end()));
        FlatFormSystem = std::make_unique<TFlatFormSystem>(folder);
        const bool shipped = folder == kDataFolder;
        ExceptionCatcher errors;
        Owned<TFlatForm> form(NewFlatForm(300, 160));
        TFlatTitleButton* close = form->CloseButton();
        EXPECT_EQ(close->HasPicture(), shipped);
        EXPECT_EQ(uitest::Box(close->BoundsRect()), (std::array<long, 4>{264, 5, 286, 24}));

        TBitmap face(close->Width(), close->Height());
        face.Fill(clBlack);
        close->Paint(face.Canvas());
        if (shipped) {
            EXPECT_EQ(face.Pixel(11, 9), close->NormalPicture().Pixel(11, 9));
        } else {
            EXPECT_EQ(face.Pixel(0, 0), RGB(0, 0, 0));            // rounded corner: the title bar shows
            EXPECT_EQ(face.Pixel(3, 3), RGB(24, 96, 170));        // face
            EXPECT_EQ(face.Pixel(10, 9), RGB(255, 255, 255));     // the cross
        }
        // The whole form paints on screen with it.
        form->ShowFlat();
        ::RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(errors.messages.empty());
        // And still closes by it.
        PostClick(form.get(), Middle(close));
        EXPECT_TRUE(PumpUntil([&] { return !form->Visible(); }));
    }
}

TEST_F(FlatFormTest, TitleBarHeightIsSafeWithOrWithoutTitleControls) {
    // No skin system at all: the height written before the title controls
    // existed stays, and the buttons draw their own glyphs.
    FlatFormSystem.reset();
    {
        Owned<TFlatForm> bare(NewFlatForm(300, 160));
        EXPECT_EQ(bare->TitleBarHeight(), kTitleBarHeightBeforeSkin);
        EXPECT_FALSE(bare->CloseButton()->HasPicture());
        bare->ShowFlat();
        EXPECT_EQ(bare->SkinImage()->Picture().Width(), 300);
    }
    FlatFormSystem = std::make_unique<TFlatFormSystem>(kDataFolder);
    Owned<TFlatForm> form(NewFlatForm(300, 160));
    EXPECT_EQ(form->TitleBarHeight(), 25);
    EXPECT_EQ(form->CaptionLabel()->Height(), 25);
    form->CloseButton()->SetTop(12);
    form->SetTitleBarHeight(30);
    EXPECT_EQ(form->CaptionLabel()->Height(), 30);
    EXPECT_EQ(form->CloseButton()->Top(), 5);
    EXPECT_EQ(form->HelpButton()->Top(), 5);
    form->SetFormCaption(L"Options");
    EXPECT_EQ(form->FormCaption(), L"Options");
    EXPECT_EQ(form->CaptionLabel()->Caption(), L"Options");
    // Buttons and label follow the form's width.
    form->SetBounds(60, 60, 400, 160);
    EXPECT_EQ(form->CloseButton()->Left(), 400 - kCloseButtonRightOffset);
    EXPECT_EQ(form->CaptionLabel()->Width(), 400 - 14);
}

// The close handler runs first from the button, then once more from the
// ordinary close; whatever it answers, the form ends hidden or freed once.
TEST_F(FlatFormTest, CloseButtonRunsTheCloseHandlerTwiceAndEndsOnce) {
    struct Case {
        const char* name;
        TCloseAction answer;
        bool modal;
        int expectedCalls;
    };
    const Case cases[] = {
        {"hide", caHide, false, 2},
        {"none hides", caNone, false, 1},
        {"free", caFree, false, 2},
        {"modal hide", caHide, true, 2},
        {"modal none", caNone, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0, hides = 0, destroyed = 0;
        auto* form = NewFlatForm(300, 160);
        form->OnClose = [&](TComponent*, TCloseAction& action) {
            ++calls;
            EXPECT_EQ(action, caHide);
            action = c.answer;
        };
        form->OnHide = [&](TComponent*) { ++hides; };
        form->OnDestroy = [&](TComponent*) { ++destroyed; };
        const POINT button = Middle(form->CloseButton());
        if (c.modal) {
            form->HandleNeeded();
            PostClick(form, button);
            EXPECT_EQ(form->ShowModalFlat(), mrCancel);
        } else {
            form->ShowFlat();
            // Two clicks before anything is handled: the second finds the
            // form hidden or on its way out.
            PostClick(form, button);
            PostClick(form, button);
            PumpFor(200);
        }
        EXPECT_EQ(calls, c.modal ? c.expectedCalls : 2 * c.expectedCalls);
        EXPECT_EQ(hides, 1);
        EXPECT_FALSE(::IsWindowVisible(form->HandleIfAllocated()));
        if (c.answer == caFree) {
            EXPECT_TRUE(PumpUntil([&] { return destroyed == 1; }));
            PumpFor(50);
            EXPECT_EQ(destroyed, 1);
        } else {
            EXPECT_EQ(destroyed, 0);
            form->Free();
        }
    }
}
