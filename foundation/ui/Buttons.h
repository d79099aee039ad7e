#pragma once
// Buttons and check controls: the standard push button, the flat button, the
// flat check box and the radio button (own-drawn, transparent over their parent).
#include "ui/Graphics.h"
#include "ui/WinControl.h"

namespace kv::ui {

// What a button does for its form: a modal result given on click, and the
// default (Enter) and cancel (Escape) roles.
struct TButtonRole {
    int modalResult = mrNone;
    bool isDefault = false;
    bool isCancel = false;
};
// Gives the form of the button the modal result (nothing for mrNone).
void ApplyModalResult(TControl& button, int modalResult);

// The system push button.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    int ModalResult() const { return role_.modalResult; }
    void SetModalResult(int v) { role_.modalResult = v; }
    bool Default() const { return role_.isDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return role_.isCancel; }
    void SetCancel(bool v) { role_.isCancel = v; }

    void Click() override;
    bool IsButton() const override { return true; }
    bool IsDefaultButton() const override { return role_.isDefault; }
    bool IsCancelButton() const override { return role_.isCancel; }
    bool DialogChar(wchar_t ch) override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    TButtonRole role_;
};

enum TButtonArrow { baNone, baUp, baDown };

// The flat button: a face colour, a one-pixel border, raised when the mouse
// is over it and sunken while pressed.
class TFlatButton : public TCustomControl {
public:
    explicit TFlatButton(TComponent* owner);
    int ModalResult() const { return role_.modalResult; }
    void SetModalResult(int v) { role_.modalResult = v; }
    bool Default() const { return role_.isDefault; }
    void SetDefault(bool v) { role_.isDefault = v; }
    bool Cancel() const { return role_.isCancel; }
    void SetCancel(bool v) { role_.isCancel = v; }

    // Colours ($BBGGRR): face (Color), face under the mouse or focused,
    // face while pressed, border, and the raised/sunken edge lines.
    TColor ColorFocused() const { return colorFocused_; }
    void SetColorFocused(TColor c) { colorFocused_ = c; Invalidate(); }
    TColor ColorDown() const { return colorDown_; }
    void SetColorDown(TColor c) { colorDown_ = c; Invalidate(); }
    TColor ColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor c) { colorBorder_ = c; Invalidate(); }
    TColor ColorHighLight() const { return colorHighLight_; }
    void SetColorHighLight(TColor c) { colorHighLight_ = c; Invalidate(); }
    TColor ColorShadow() const { return colorShadow_; }
    void SetColorShadow(TColor c) { colorShadow_ = c; Invalidate(); }
    // Copies the six colours of another flat button.
    void TakeColors(const TFlatButton& from);

    // A glyph left of the caption; its bottom-left pixel is transparent.
    TBitmap& Glyph() { return glyph_; }
    void SetGlyph(const TBitmap& glyph) { glyph_ = glyph; Invalidate(); }
    void SetArrow(TButtonArrow arrow) { arrow_ = arrow; Invalidate(); }
    bool Pressed() const { return pressed_ && hover_; }

    void Click() override;
    bool IsButton() const override { return true; }
    bool IsDefaultButton() const override { return role_.isDefault; }
    bool IsCancelButton() const override { return role_.isCancel; }
    bool DialogChar(wchar_t ch) override;
    void Paint(TCanvas& canvas) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseCaptureLost() override;

protected:
    UINT DialogCode() const override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;

private:
    TButtonRole role_;
    TColor colorFocused_ = 0xE1EAEB, colorDown_ = 0xC5D6D9, colorBorder_ = 0x8396A0;
    TColor colorHighLight_ = 0xFFFFFF, colorShadow_ = 0x000000;
    TBitmap glyph_;
    TButtonArrow arrow_ = baNone;
    bool pressed_ = false;   // left button held (or space) on the button
    bool hover_ = false;     // mouse over it
    bool spaceDown_ = false;
};

// Shared base of the flat check box and the radio button.
class TCustomCheck : public TCustomControl {
public:
    explicit TCustomCheck(TComponent* owner);
    bool Checked() const { return checked_; }
    // Changing the state runs OnClick, whether the user or the program
    // changes it.
    virtual void SetChecked(bool checked);
    TColor ColorBox() const { return colorBox_; }
    void SetColorBox(TColor c) { colorBox_ = c; Invalidate(); }
    TColor ColorBorder() const { return colorBorder_; }
    void SetColorBorder(TColor c) { colorBorder_ = c; Invalidate(); }
    TColor ColorCheck() const { return colorCheck_; }
    void SetColorCheck(TColor c) { colorCheck_ = c; Invalidate(); }

    bool DialogChar(wchar_t ch) override;
    void Paint(TCanvas& canvas) override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    virtual bool Round() const = 0;
    virtual void Toggle() = 0;        // what a click or Space does
    void Click() override;
    void KeyUp(WORD& key, TShiftState shift) override;
    UINT DialogCode() const override;
    void SetCheckedState(bool checked) { checked_ = checked; Invalidate(); }

private:
    bool checked_ = false;
    bool hover_ = false;
    TColor colorBox_ = clWindow, colorBorder_ = 0x8396A0, colorCheck_ = clWindowText;
};

class TFlatCheckBox : public TCustomCheck {
public:
    using TCustomCheck::TCustomCheck;
protected:
    bool Round() const override { return false; }
    void Toggle() override { SetChecked(!Checked()); }
};

// Radio buttons on one parent form one group: checking one unchecks the others.
class TRadioButton : public TCustomCheck {
public:
    using TCustomCheck::TCustomCheck;
    void SetChecked(bool checked) override;
protected:
    bool Round() const override { return true; }
    void Toggle() override { SetChecked(true); }
    UINT DialogCode() const override;
};

} // namespace kv::ui
