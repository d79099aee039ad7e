// Picture buttons and rounded speed buttons in real windows (under Xvfb):
// the class-wide hover watch, the outline as the window's shape, modal
// results, and the keys a button answers.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "UiTestSupport.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/RoundedFlatButton.h"

using namespace kv::ui;
using uitest::Owned;
using uitest::PumpFor;
using uitest::PumpUntil;

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255), kBlue = RGB(40, 80, 160);

TForm* NewForm(int l, int t, int w, int h) {
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetFormStyle(fsStayOnTop);   // above the windows of tests running beside this one
    form->SetBounds(l, t, w, h);
    return form;
}

template <typename T>
T* Add(TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

// A set whose normal middle piece (8 x 22) has a magenta left half in its
// top two rows, so the button's top-left corner is cut away.
struct CornerSet {
    kvtest::ScratchDir dir;
    TqeImageList set;
    CornerSet() {
        set.SetImagePath(qeNormalMiddle, uitest::WriteBmp(dir, L"m.bmp", 8, 22, [](int x, int y) {
                             return x < 4 && y < 2 ? kMagenta : kBlue;
                         }));
    }
};

// Moves the real cursor to the control's point and tells its window; false
// when the display does not let the cursor move. Tests beside this one may
// move the cursor or activate their windows too: callers repeat it.
bool MouseTo(TControl* c, int x, int y) {
    if (TForm* form = c->ParentForm()) ::SetForegroundWindow(form->Handle());
    POINT screen = c->ClientToScreen(POINT{x, y}), now{};
    if (!::SetCursorPos(screen.x, screen.y) || !::GetCursorPos(&now) || now.x != screen.x || now.y != screen.y)
        return false;
    TWinControl* window = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
    POINT local = screen;
    ::ScreenToClient(window->Handle(), &local);
    ::PostMessageW(window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(local.x, local.y));
    return true;
}

struct HoverClass {
    const char* name;
    TControl* (*make)(TWinControl* parent, int left);
    TControl* (*current)();
    bool (*timerRunning)();
};

template <typename T>
TControl* Make(TWinControl* parent, int left) {
    return Add<T>(parent, left, 20, 60, 25);
}

} // namespace

TEST(PictureButtonWindow, DestroyedHoverButtonLeavesNoWatchBehind) {
    const HoverClass classes[] = {
        {"picture button", &Make<TqeImageExpandButton>, &TqeImageExpandButton::HoverButton,
         &TqeImageExpandButton::HoverTimerRunning},
        {"rounded speed button", &Make<TRoundedFlatSpeedButton>, &TRoundedFlatSpeedButton::HoverButton,
         &TRoundedFlatSpeedButton::HoverTimerRunning},
    };
    for (const HoverClass& k : classes) {
        SCOPED_TRACE(k.name);
        Owned<TForm> form(NewForm(900, 40, 300, 100));
        TControl* first = k.make(form.get(), 20);
        TControl* second = k.make(form.get(), 120);
        form->Show();
        PumpFor(50);
        if (!MouseTo(first, 30, 12)) GTEST_SKIP() << "the display does not move the cursor";
        ASSERT_TRUE(PumpUntil([&] { return k.current() == first || !MouseTo(first, 30, 12); }));
        ASSERT_EQ(k.current(), first);
        EXPECT_TRUE(k.timerRunning());

        // Onto the neighbour: the first one's hover ends at once.
        ASSERT_TRUE(PumpUntil([&] { return k.current() == second || !MouseTo(second, 30, 12); }));
        ASSERT_EQ(k.current(), second);
        auto* firstButton = dynamic_cast<TSpeedButtonBase<TCustomControl>*>(first);
        auto* firstRounded = dynamic_cast<TSpeedButtonBase<TGraphicControl>*>(first);
        EXPECT_FALSE(firstButton ? firstButton->MouseInControl() : firstRounded->MouseInControl());

        // The watched button goes: the watch is cleared and the timer stopped.
        second->Free();
        EXPECT_EQ(k.current(), nullptr);
        EXPECT_FALSE(k.timerRunning());
        PumpFor(250);   // ticks would have come by now
        EXPECT_EQ(k.current(), nullptr);
    }
}

TEST(PictureButtonWindow, OutlineShapesTheWindow) {
    CornerSet corner;
    Owned<TForm> form(NewForm(900, 600, 200, 80));
    auto* button = Add<TqeImageExpandButton>(form.get(), 20, 20, 100, 40);
    button->SetImageList(&corner.set);
    form->Show();
    PumpFor(50);
    ASSERT_EQ(button->Height(), 22);
    auto at = [&](int x, int y) { return Application().ControlAtScreenPoint(button->ClientToScreen(POINT{x, y})); };
    EXPECT_EQ(at(1, 1), form.get());   // the key pixels belong to what lies behind
    EXPECT_EQ(at(1, 5), button);
    EXPECT_EQ(at(54, 1), button);
    EXPECT_EQ(at(96, 0), form.get());   // every copy of the middle piece is cut the same way
}

TEST(PictureButtonWindow, ButtonsEndAModalRunWithTheirResult) {
    CornerSet corner;
    Owned<TForm> dialog(NewForm(900, 300, 260, 90));
    auto* cancel = Add<TqeImageExpandButton>(dialog.get(), 20, 30, 90, 22);
    cancel->SetImageList(&corner.set);
    cancel->SetModalResult(mrCancel);
    auto* ok = Add<TqeImageExpandButton>(dialog.get(), 140, 30, 90, 22);
    ok->SetImageList(&corner.set);
    ok->SetModalResult(mrOk);
    int okClicks = 0;
    ok->OnClick = [&](TComponent*) { ++okClicks; };
    dialog->HandleNeeded();

    // A click: press and release inside.
    ::PostMessageW(cancel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 10));
    ::PostMessageW(cancel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, 10));
    EXPECT_EQ(dialog->ShowModal(), mrCancel);

    // Space on the focused button clicks it once, on the release.
    dialog->SetActiveControl(ok);
    ::PostMessageW(ok->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    ::PostMessageW(ok->Handle(), WM_KEYDOWN, VK_SPACE, 0x40000000);   // auto-repeat
    ::PostMessageW(ok->Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(okClicks, 1);

    // Enter anywhere on the form: the default button; Escape: the cancel button.
    ok->SetModalResult(mrYes);
    ok->SetDefault(true);
    dialog->SetActiveControl(nullptr);
    ::PostMessageW(dialog->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(dialog->ShowModal(), mrYes);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrNo);
    ::PostMessageW(dialog->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(dialog->ShowModal(), mrNo);
}
