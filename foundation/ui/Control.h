#pragma once
// Controls: a place on a parent, texts, font, colour, cursor and mouse events.
// TControl itself has no window: it is painted by its parent and gets its
// mouse input from it (labels, images and the like over skins and pictures).
#include <windows.h>

#include <string>

#include "ui/Component.h"
#include "ui/Graphics.h"
#include "ui/UiTypes.h"

namespace kv::ui {

class TWinControl;
class TForm;
class TPopupMenu;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    virtual bool IsWindowed() const { return false; }
    TForm* ParentForm() const;   // the form this control is on (or is), or nullptr

    // Bounds, relative to the parent's client area.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT BoundsRect() const { return MakeRect(left_, top_, width_, height_); }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    RECT ClientRect() const { return RECT{0, 0, ClientWidth(), ClientHeight()}; }
    virtual void SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);
    const TConstraints& Constraints() const { return constraints_; }
    void SetConstraints(const TConstraints& c);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a shown top-level window.
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    bool EnabledInTree() const;   // enabled here and in every parent

    virtual std::wstring Text() const { return text_; }
    virtual void SetText(std::wstring text);
    std::wstring Caption() const { return Text(); }
    void SetCaption(std::wstring text) { SetText(std::move(text)); }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(std::wstring hint) { hint_ = std::move(hint); }
    // The hint to show now: the short part of Hint(), or, for a control
    // whose hint follows the mouse within it, its own.
    virtual std::wstring CurrentHint() const;
    bool ShowHint() const;   // own setting, or the parent's while ParentShowHint
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v) { parentShowHint_ = v; }

    // The font; changing it directly clears ParentFont.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_.Assign(font); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

    virtual void Click();
    virtual void DblClick();
    virtual void Invalidate();
    void Update();                       // paints pending changes now
    void Repaint() { Invalidate(); Update(); }
    void BringToFront();
    void SendToBack();

    POINT ClientToScreen(POINT p) const;
    POINT ScreenToClient(POINT p) const;
    // Position of this control's client origin in the client area of an
    // ancestor (the nearest window when ancestor is nullptr).
    POINT OffsetIn(const TWinControl* ancestor) const;

    // Mouse input, in client coordinates.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseCaptureLost() { clickPending_ = false; }
    // Whether (x, y) in client coordinates belongs to the control.
    virtual bool HitTest(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Button roles read by the form's Enter, Escape and Alt+letter handling.
    virtual bool IsButton() const { return false; }
    virtual bool IsDefaultButton() const { return false; }
    virtual bool IsCancelButton() const { return false; }
    virtual bool DialogChar(wchar_t) { return false; }

    // Painting of a windowless control, in its own client coordinates.
    virtual void Paint(TCanvas&) {}

    TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    // Notifications after a property changed.
    virtual void BoundsChanged(bool resized);
    virtual void VisibleChanged();
    virtual void EnabledChanged();
    virtual void TextChanged();
    virtual void FontChanged();
    virtual void ColorChanged();
    // Whether a left press and release on the control makes a click (native
    // buttons report their clicks themselves).
    virtual bool ClicksOnMouseUp() const { return true; }
    // Whether a second press soon after the first is a double click; if not,
    // it is an ordinary press (and click).
    virtual bool WantsDoubleClicks() const { return false; }
    // Applies the parent's font and colour where the control follows them.
    void TakeParentStyle();
    void SetBoundsQuietly(int left, int top, int width, int height);   // for alignment: keeps anchor origins
    void ClampToConstraints(int& width, int& height) const;

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::wstring text_;

private:
    friend class TWinControl;
    void RecordAnchorOrigin();
    void ApplyBounds(int left, int top, int width, int height, bool explicitChange);

    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool applyingParentStyle_ = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TCursor cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
    TAlign align_ = alNone;
    TAnchors anchors_ = akTopLeft;
    TConstraints constraints_;
    RECT anchorRect_{};          // bounds when last placed explicitly
    SIZE anchorParent_{-1, -1};  // the parent's client size then
    bool clickPending_ = false;
};

// A windowless control: it has no window of its own and is painted by its parent.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

} // namespace kv::ui
