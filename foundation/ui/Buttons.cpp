/*
 * Implements the push button, the flat button and the own-drawn check box and radio button. Every
 * button click goes through ApplyModalResult before the OnClick event. Accelerator keys reach
 * DialogChar, which focuses the control and clicks it. The flat button keeps pressed_, hover_ and
 * spaceDown_ up to date from mouse and key events and repaints on each change, and Paint reads
 * those three flags to choose the face and the bevel. The check controls send Click to Toggle,
 * which calls SetChecked. SetChecked fires OnClick through TControl::Click, so it never loops back
 * into Toggle.
 */
#include "ui/Buttons.h"

#include <cwctype>

#include "ui/Form.h"
#include "ui/Text.h"

namespace kv::ui {

// mrNone leaves the form's modal result as it is. A button with no form above it (ParentForm gives
// null) does nothing.
void ApplyModalResult(TControl& button, int modalResult) {
    if (modalResult == mrNone) return;
    if (TForm* form = button.ParentForm()) form->SetModalResult(modalResult);
}

namespace {
// Only ch is upper-cased before the compare. A caption without an accelerator makes
// AcceleratorChar give 0, and that never matches.
bool AcceleratorMatches(const std::wstring& caption, wchar_t ch) {
    wchar_t accel = AcceleratorChar(caption);
    return accel != 0 && accel == static_cast<wchar_t>(std::towupper(ch));
}

// Caption drawn centred, embossed when disabled.
void DrawCaption(TCanvas& canvas, const RECT& r, const std::wstring& text, bool enabled) {
    TTextOptions o;
    o.alignment = taCenter;
    o.layout = tlCenter;
    if (enabled) {
        DrawTextLines(canvas, r, text, o);
        return;
    }
    // The disabled caption is drawn twice: first in the highlight colour one pixel down and right,
    // then in the shadow colour at the true spot. The highlight then shows as an edge below and to
    // the right, which gives the embossed look.
    RECT shifted = r;
    ::OffsetRect(&shifted, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    DrawTextLines(canvas, shifted, text, o);
    canvas.Font().SetColor(clBtnShadow);
    DrawTextLines(canvas, r, text, o);
}
} // namespace

// ---- standard push button --------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    // The default size is 75 by 25, and the button is a tab stop.
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = L"BUTTON";
    // The default style is picked from isDefault when the window is created. SetDefault updates a
    // window that already exists.
    p.style |= role_.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool v) {
    role_.isDefault = v;
    // Without a handle only the flag is stored, and CreateParams applies it later. TRUE makes the
    // button repaint with its new style.
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

bool TButton::Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // A BN_CLICKED notification reflected back from the parent becomes Click. Other reflected
    // messages go on to the base.
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        Click();
        result = 0;
        return true;
    }
    return TWinControl::Reflected(msg, wp, lp, result);
}

void TButton::Click() {
    // The modal result is set before OnClick runs, so the handler sees it already set and may set
    // another one.
    ApplyModalResult(*this, role_.modalResult);
    TControl::Click();
}

bool TButton::DialogChar(wchar_t ch) {
    if (!AcceleratorMatches(Text(), ch)) return false;
    // The click happens even when the button cannot take focus. Returning true marks the character
    // as used.
    if (CanFocus()) SetFocus();
    Click();
    return true;
}

// ---- flat button -----------------------------------------------------------------

TFlatButton::TFlatButton(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    // Set last, so the face starts in its own colour, not the parent's. The value equals the
    // default colorFocused_, so hovering shows no change until the colours are set.
    SetParentColor(false);
    SetColor(0xE1EAEB);
}

// Copies the face colour and the five other colour fields straight, with one Invalidate at the end
// instead of one per setter.
void TFlatButton::TakeColors(const TFlatButton& from) {
    SetColor(from.Color());
    colorFocused_ = from.colorFocused_;
    colorDown_ = from.colorDown_;
    colorBorder_ = from.colorBorder_;
    colorHighLight_ = from.colorHighLight_;
    colorShadow_ = from.colorShadow_;
    Invalidate();
}

void TFlatButton::Click() {
    ApplyModalResult(*this, role_.modalResult);
    TControl::Click();
}

bool TFlatButton::DialogChar(wchar_t ch) {
    // An arrow button draws no caption, so it never takes an accelerator, even when Text holds
    // one.
    if (arrow_ != baNone || !AcceleratorMatches(Text(), ch)) return false;
    if (CanFocus()) SetFocus();
    Click();
    return true;
}

UINT TFlatButton::DialogCode() const {
    // The default flag here is the same one IsDefaultButton reports.
    return DLGC_BUTTON | (role_.isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TFlatButton::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    // The button looks down while the left button is held with the pointer still over it, or while
    // Space is held. Dragging off while pressed shows it raised again.
    bool down = (pressed_ && hover_) || spaceDown_;
    bool enabled = EnabledInTree();
    // Down wins over everything. After that, enabled with hover or focus gives colorFocused_, and
    // anything else gives Color(). A disabled button never shows the focused face.
    TColor face = down ? colorDown_ : (enabled && (hover_ || Focused()) ? colorFocused_ : Color());
    canvas.FillRect(r, face);
    canvas.FrameRect(r, colorBorder_);
    RECT inner = r;
    ::InflateRect(&inner, -1, -1);
    // Sunken: shadow top-left and highlight bottom-right. The raised edge is drawn only when
    // hovered and enabled.
    if (down) canvas.Frame3D(inner, colorShadow_, colorHighLight_);
    else if (hover_ && enabled) canvas.Frame3D(inner, colorHighLight_, colorShadow_);
    // The content moves one pixel down and right while the button is down.
    int shift = down ? 1 : 0;

    if (arrow_ != baNone) {
        // A small triangle, 7 pixels wide.
        int cx = Width() / 2 + shift, cy = Height() / 2 + shift;
        TColor c = enabled ? Font().Color() : clGrayText;
        // The four rows are 1, 3, 5 and 7 pixels wide (2i+1). For baUp they run from cy-2 down to
        // cy+1, so the point is at the top. For baDown they run from cy+1 up to cy-2, so the point
        // is at the bottom.
        for (int i = 0; i < 4; ++i) {
            int y = arrow_ == baUp ? cy - 2 + i : cy + 1 - i;
            canvas.FillRect(RECT{cx - i, y, cx + i + 1, y + 1}, c);
        }
        // An arrow button draws no glyph, caption or focus rectangle.
        return;
    }
    std::wstring caption = Text();
    int gw = glyph_.Empty() ? 0 : glyph_.Width(), gh = glyph_.Empty() ? 0 : glyph_.Height();
    TTextOptions o;
    SIZE ts = caption.empty() ? SIZE{0, 0} : MeasureText(canvas, caption, o);
    // The 4-pixel gap is used only when there is both a glyph and text.
    int spacing = gw && ts.cx ? 4 : 0;
    // The glyph, the gap and the text are centred as one block. Example: width 75, glyph 16, text
    // 30 gives x = (75-50)/2 = 12.
    int x = (Width() - (gw + spacing + ts.cx)) / 2 + shift;
    if (gw) canvas.DrawTransparent(x, (Height() - gh) / 2 + shift, glyph_, glyph_.TransparentColor());
    if (!caption.empty()) {
        // The text rectangle is exactly as wide as the measured caption and as tall as the button,
        // so DrawCaption's centring only centres it vertically.
        RECT tr{x + gw + spacing, shift, x + gw + spacing + ts.cx, Height() + shift};
        DrawCaption(canvas, tr, caption, enabled);
    }
    // The focus rectangle sits 3 pixels inside the border. Its colours are fixed to black and
    // white so the caption colour does not carry over.
    if (Focused()) {
        RECT f = r;
        ::InflateRect(&f, -3, -3);
        ::SetTextColor(canvas.Handle(), RGB(0, 0, 0));
        ::SetBkColor(canvas.Handle(), RGB(255, 255, 255));
        ::DrawFocusRect(canvas.Handle(), &f);
    }
}

void TFlatButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // A press starts inside the button, so hover_ is set too. The button takes focus only when
        // it can and is a tab stop.
        pressed_ = true;
        hover_ = true;
        if (CanFocus() && TabStop()) SetFocus();
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TFlatButton::MouseMove(TShiftState shift, int x, int y) {
    // Hover is worked out here only while the button is pressed. Otherwise MouseEnter and
    // MouseLeave keep it.
    if (pressed_) {
        bool inside = HitTest(x, y);
        if (inside != hover_) {
            hover_ = inside;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TFlatButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // This only ends the pressed look. The click comes from TControl::MouseUp, which checks that
    // the pointer is released inside.
    if (button == mbLeft && pressed_) {
        pressed_ = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TFlatButton::MouseEnter() {
    hover_ = true;
    Invalidate();
    TCustomControl::MouseEnter();
}

void TFlatButton::MouseLeave() {
    // While pressed, hover_ is left alone, because MouseMove's HitTest keeps it right.
    if (!pressed_) hover_ = false;
    Invalidate();
    TCustomControl::MouseLeave();
}

void TFlatButton::MouseCaptureLost() {
    // Losing capture clears both flags, so the button does not stay drawn sunken.
    pressed_ = false;
    hover_ = false;
    Invalidate();
    TCustomControl::MouseCaptureLost();
}

void TFlatButton::KeyDown(WORD& key, TShiftState shift) {
    // The base runs first, and key is passed by reference, so the Space test sees any change the
    // base made to key.
    TCustomControl::KeyDown(key, shift);
    if (key == VK_SPACE) {
        spaceDown_ = true;
        Invalidate();
    }
}

void TFlatButton::KeyUp(WORD& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    // The button clicks only when Space also went down on it. A Space released after focus moved
    // here does nothing.
    if (key == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        Invalidate();
        Click();
    }
}

// ---- check box and radio button --------------------------------------------------------

TCustomCheck::TCustomCheck(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetParentBackground(true);
}

void TCustomCheck::SetChecked(bool checked) {
    // Setting the same state again neither repaints nor fires OnClick.
    if (checked == checked_) return;
    SetCheckedState(checked);
    // This calls TControl::Click directly, because this class's Click runs Toggle, which would
    // call SetChecked again.
    TControl::Click();
}

// A mouse click, Space and an accelerator all arrive here. The check box flips, and the radio
// button checks itself.
void TCustomCheck::Click() { Toggle(); }

UINT TCustomCheck::DialogCode() const { return DLGC_BUTTON; }

void TCustomCheck::KeyUp(WORD& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    if (key == VK_SPACE) Click();
}

bool TCustomCheck::DialogChar(wchar_t ch) {
    if (!AcceleratorMatches(Text(), ch)) return false;
    if (CanFocus()) SetFocus();
    Click();
    return true;
}

void TCustomCheck::MouseEnter() {
    hover_ = true;
    Invalidate();
    TCustomControl::MouseEnter();
}

void TCustomCheck::MouseLeave() {
    hover_ = false;
    Invalidate();
    TCustomControl::MouseLeave();
}

void TCustomCheck::Paint(TCanvas& canvas) {
    const int box = 13;
    // The 13-pixel box is centred vertically. At the default height of 17, top is 2.
    int top = (Height() - box) / 2;
    RECT b{0, top, box, top + box};
    bool enabled = EnabledInTree();
    TColor fill = enabled ? colorBox_ : clBtnFace;
    // When hovered and enabled, the border takes the check colour.
    TColor border = hover_ && enabled ? colorCheck_ : colorBorder_;
    if (Round()) {
        canvas.Ellipse(b, fill, border);
        // The dot is inset 4 pixels on each side of the 13-pixel box, leaving it 5 pixels across.
        if (checked_) canvas.Ellipse(RECT{b.left + 4, b.top + 4, b.right - 4, b.bottom - 4}, enabled ? colorCheck_ : clGrayText, clNone);
    } else {
        canvas.FillRect(b, fill);
        canvas.FrameRect(b, border);
        if (checked_) {
            // A tick, two pixels thick.
            canvas.SetPenColor(enabled ? colorCheck_ : clGrayText);
            // The tick is drawn twice, one pixel apart vertically. Each pass runs from (3,5) down
            // to (5,7), then up to (10,2), relative to the box.
            for (int d = 0; d < 2; ++d) {
                canvas.MoveTo(b.left + 3, b.top + 5 + d);
                canvas.LineTo(b.left + 5, b.top + 7 + d);
                canvas.LineTo(b.left + 10, b.top + 2 + d);
            }
        }
    }
    std::wstring caption = Text();
    if (caption.empty()) return;
    TTextOptions o;
    o.layout = tlCenter;
    // The caption starts 5 pixels right of the box, at x 18.
    RECT tr{box + 5, 0, Width(), Height()};
    if (!enabled) canvas.Font().SetColor(clGrayText);
    DrawTextLines(canvas, tr, caption, o);
    if (Focused()) {
        SIZE s = MeasureText(canvas, caption, o);
        // The focus rectangle wraps the measured caption with a 1-pixel margin, centred vertically
        // the same way as the text.
        RECT f{tr.left - 1, (Height() - s.cy) / 2 - 1, tr.left + s.cx + 1, (Height() + s.cy) / 2 + 1};
        ::SetTextColor(canvas.Handle(), RGB(0, 0, 0));
        ::SetBkColor(canvas.Handle(), RGB(255, 255, 255));
        ::DrawFocusRect(canvas.Handle(), &f);
    }
}

void TRadioButton::SetChecked(bool checked) {
    // Unchecking touches no other radio button. Checking this one clears every checked sibling
    // under the same parent through SetCheckedState, so only this button fires OnClick.
    if (checked == Checked()) return;
    SetCheckedState(checked);
    if (!checked) return;
    if (TWinControl* parent = Parent()) {
        for (TControl* c : parent->Controls()) {
            auto* radio = dynamic_cast<TRadioButton*>(c);
            if (radio && radio != this && radio->Checked()) radio->SetCheckedState(false);
        }
    }
    TControl::Click();
}

// Adds the radio flag to the button code so dialog navigation treats these as a group of radio
// buttons.
UINT TRadioButton::DialogCode() const { return DLGC_BUTTON | DLGC_RADIOBUTTON; }

} // namespace kv::ui
