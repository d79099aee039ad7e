/*
 * Implements the base control: position and size with constraints, alignment and anchor origins,
 * visibility, enabling, text, hints, and font and colour taken from the parent. It also repaints
 * through the parent window, converts coordinates, and handles mouse clicks. Changes to bounds or
 * visibility of an aligned control ask the parent to realign. Controls without a window are
 * repainted by invalidating their area of the parent.
 */
#include "ui/Control.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Text.h"
#include "ui/WinControl.h"

namespace kv::ui {

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // A font change made by the program stops font inheritance. A change made by TakeParentStyle
    // keeps it, because applyingParentStyle_ is set then.
    font_.OnChange = [this] {
        if (!applyingParentStyle_) parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // OnChange is cleared first, so a font change during destruction no longer reaches
    // FontChanged.
    font_.OnChange = nullptr;
    Application().ControlDestroyed(this);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // Walks up from the new parent. Finding this control on the way would make a loop, so it
    // throws before anything changes.
    for (const TControl* p = parent; p; p = p->parent_)
        if (p == this) throw EUiError(L"A control cannot be its own parent");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

TForm* TControl::ParentForm() const {
    const TControl* top = this;
    while (top->parent_) top = top->parent_;
    // Returns the topmost ancestor if it is a form, otherwise null.
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

// A maximum of 0 means no limit, and the minimums are applied last, so they win. Example: max 100
// and min 120 give 120.
void TControl::ClampToConstraints(int& w, int& h) const {
    if (constraints_.maxWidth > 0) w = std::min(w, constraints_.maxWidth);
    if (constraints_.maxHeight > 0) h = std::min(h, constraints_.maxHeight);
    w = std::max(w, constraints_.minWidth);
    h = std::max(h, constraints_.minHeight);
}

void TControl::SetBounds(int left, int top, int width, int height) { ApplyBounds(left, top, width, height, true); }

void TControl::SetBoundsQuietly(int left, int top, int width, int height) {
    ApplyBounds(left, top, width, height, false);
}

void TControl::ApplyBounds(int left, int top, int width, int height, bool explicitChange) {
    ClampToConstraints(width, height);
    bool moved = left != left_ || top != top_;
    bool resized = width != width_ || height != height_;
    if (moved || resized) {
        RECT old = BoundsRect();
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        // A control without a window has its old area invalidated in the parent, and its new area
        // through Invalidate.
        if (!IsWindowed() && parent_ && parent_->HandleAllocated()) {
            ::InvalidateRect(parent_->HandleIfAllocated(), &old, FALSE);
            Invalidate();
        }
        BoundsChanged(resized);
    }
    // An explicit change records the anchor origin even when nothing moved. SetBoundsQuietly keeps
    // the origin that was recorded earlier.
    if (explicitChange) RecordAnchorOrigin();
    // A moved or resized aligned control makes the parent lay out its children again.
    if ((moved || resized) && parent_ && align_ != alNone) parent_->AlignControls();
}

void TControl::RecordAnchorOrigin() {
    if (!parent_) return;
    anchorRect_ = BoundsRect();
    // The parent's client size is stored along with the bounds at this moment.
    anchorParent_ = SIZE{parent_->ClientWidth(), parent_->ClientHeight()};
}

void TControl::BoundsChanged(bool resized) {
    if (resized) Fire(OnResize, this);
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    if (parent_) parent_->AlignControls();
}

void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
    RecordAnchorOrigin();
}

void TControl::SetConstraints(const TConstraints& c) {
    constraints_ = c;
    // Runs the current bounds through the new limits again.
    SetBounds(left_, top_, width_, height_);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // A control without a window leaves its area to be repainted by the parent.
    if (!IsWindowed() && parent_ && parent_->HandleAllocated()) {
        RECT r = BoundsRect();
        ::InvalidateRect(parent_->HandleIfAllocated(), &r, FALSE);
    }
    VisibleChanged();
    if (parent_ && align_ != alNone) parent_->AlignControls();
}

bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::VisibleChanged() {}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    EnabledChanged();
}

// A control is enabled only when it and every ancestor are enabled.
bool TControl::EnabledInTree() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::EnabledChanged() { Invalidate(); }

void TControl::SetText(std::wstring text) {
    if (text == Text()) return;
    text_ = std::move(text);
    TextChanged();
}

void TControl::TextChanged() { Invalidate(); }

bool TControl::ShowHint() const {
    // While parentShowHint_ is set, the parent's setting is used.
    if (parentShowHint_ && parent_) return parent_->ShowHint();
    return showHint_;
}

std::wstring TControl::CurrentHint() const { return ShortHint(hint_); }

void TControl::SetShowHint(bool show) {
    showHint_ = show;
    parentShowHint_ = false;
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) TakeParentStyle();
}

void TControl::SetColor(TColor color) {
    if (!applyingParentStyle_) parentColor_ = false;
    if (color == color_) return;
    color_ = color;
    ColorChanged();
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    if (v) TakeParentStyle();
}

void TControl::TakeParentStyle() {
    if (!parent_) return;
    // The flag stops Assign and SetColor from clearing parentFont_ or parentColor_.
    applyingParentStyle_ = true;
    if (parentFont_) font_.Assign(parent_->font_);
    if (parentColor_) SetColor(parent_->color_);
    applyingParentStyle_ = false;
}

void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }

void TControl::Click() { Fire(OnClick, this); }
void TControl::DblClick() { Fire(OnDblClick, this); }

void TControl::Invalidate() {
    // Nothing is drawn until the parent has a window.
    if (parent_ && parent_->HandleAllocated()) {
        // Windows above the spot repaint too: they may show it through
        // (controls painted with their parent's background).
        RECT r = BoundsRect();
        ::RedrawWindow(parent_->HandleIfAllocated(), &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void TControl::Update() {
    // Flushes painting on the nearest control up the chain that has a window.
    const TControl* c = this;
    while (c && !c->IsWindowed()) c = c->parent_;
    if (c) {
        HWND h = static_cast<const TWinControl*>(c)->HandleIfAllocated();
        if (h) ::UpdateWindow(h);
    }
}

void TControl::BringToFront() {
    if (!parent_) return;
    // The control moves to the end of the parent's list. A windowed control is also raised in the
    // system z-order.
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    if (IsWindowed()) {
        if (HWND h = static_cast<TWinControl*>(this)->HandleIfAllocated())
            ::SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        Invalidate();
    }
}

void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
    if (IsWindowed()) {
        if (HWND h = static_cast<TWinControl*>(this)->HandleIfAllocated())
            ::SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        Invalidate();
    }
}

POINT TControl::ClientToScreen(POINT p) const {
    // A windowed control with a handle uses the system conversion. Otherwise each control's offset
    // is added on the way up.
    if (IsWindowed()) {
        if (HWND h = static_cast<const TWinControl*>(this)->HandleIfAllocated()) {
            ::ClientToScreen(h, &p);
            return p;
        }
    }
    p.x += left_;
    p.y += top_;
    return parent_ ? parent_->ClientToScreen(p) : p;
}

POINT TControl::ScreenToClient(POINT p) const {
    POINT origin = ClientToScreen(POINT{0, 0});
    return POINT{p.x - origin.x, p.y - origin.y};
}

POINT TControl::OffsetIn(const TWinControl* ancestor) const {
    POINT off{0, 0};
    const TControl* c = this;
    // With no ancestor given, offsets are summed up to the nearest windowed control. For a
    // windowed control itself the result is 0,0.
    if (!ancestor) {
        while (c && !c->IsWindowed()) {
            off.x += c->left_;
            off.y += c->top_;
            c = c->parent_;
        }
        return off;
    }
    // With an ancestor given, offsets are summed until it is reached.
    while (c && c != ancestor) {
        off.x += c->left_;
        off.y += c->top_;
        c = c->parent_;
    }
    return off;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only a left press on a control that clicks on mouse-up marks a click as pending.
    if (button == mbLeft && ClicksOnMouseUp()) clickPending_ = true;
    Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { Fire(OnMouseMove, this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    Fire(OnMouseUp, this, button, shift, x, y);
    if (button == mbLeft && clickPending_) {
        clickPending_ = false;
        // Click runs only when the release falls inside the control's own width and height.
        if (x >= 0 && y >= 0 && x < width_ && y < height_) Click();
    }
}

void TControl::MouseEnter() { Fire(OnMouseEnter, this); }
void TControl::MouseLeave() { Fire(OnMouseLeave, this); }

} // namespace kv::ui
