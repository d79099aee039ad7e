/*
 * Implements the pressed, grouped and hover behaviour for both control bases. MouseDown sets
 * dragging_ and the pressed look, MouseMove keeps the look in step with whether the pointer is
 * still inside, and MouseUp decides the click and the group toggle. Group changes reach the other
 * buttons on the same parent through NotifyGroup and their GroupMemberDown. Hover rests on
 * mouseInControl_ and the shared TClassHover, which holds one current button at a time. PaintState
 * settles state_ before each paint.
 */
#include "ui/SpeedButton.h"

#include <algorithm>
#include <cwctype>

#include "ui/Application.h"
#include "ui/Text.h"

namespace kv::ui {

template <class Base>
TSpeedButtonBase<Base>::TSpeedButtonBase(TComponent* owner, TClassHover& hover) : Base(owner), hover_(hover) {
    // Paired with RemoveInstance in the destructor.
    hover_.AddInstance();
    this->SetCursor(crHandPoint);
}

template <class Base>
TSpeedButtonBase<Base>::~TSpeedButtonBase() {
    // Clears the class's watch (and stops its timer) when it was this button.
    hover_.RemoveInstance(this);
}

// ---- properties ------------------------------------------------------------------

template <class Base>
void TSpeedButtonBase<Base>::SetGlyph(const TBitmap& glyph) {
    glyph_ = glyph;
    // A non-empty picture lets NumGlyphsForPicture pick the count from its size, starting from the
    // current count; an empty glyph keeps numGlyphs_ as it is.
    if (!glyph_.Empty()) numGlyphs_ = NumGlyphsForPicture(numGlyphs_, SIZE{glyph_.Width(), glyph_.Height()});
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::SetNumGlyphs(int n) {
    // Out-of-range counts are clamped: 0 becomes 1 and 7 becomes 4. An unchanged count skips the
    // repaint.
    n = std::clamp(n, 1, 4);
    if (n == numGlyphs_) return;
    numGlyphs_ = n;
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::SetLayout(GlyphPlacement layout) {
    if (layout == layout_) return;
    layout_ = layout;
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::SetMargin(int margin) {
    // MarginAccepted decides which margins are taken; a refused or unchanged margin leaves the
    // button as it is.
    if (!MarginAccepted(margin_, margin)) return;
    margin_ = margin;
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::SetSpacing(int spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::SetDefault(bool v) {
    // Repaints even when the flag is unchanged.
    role_.isDefault = v;
    this->Invalidate();
}

// ---- groups ------------------------------------------------------------------------

template <class Base>
void TSpeedButtonBase<Base>::SetGroupIndex(int index) {
    if (index == groupIndex_) return;
    groupIndex_ = index;
    NotifyGroup();
}

template <class Base>
void TSpeedButtonBase<Base>::SetAllowAllUp(bool v) {
    if (v == allowAllUp_) return;
    allowAllUp_ = v;
    NotifyGroup();
}

template <class Base>
void TSpeedButtonBase<Base>::SetDown(bool down) {
    // A button outside any group (index 0) can never stay down, so every request becomes false.
    if (groupIndex_ == 0) down = false;
    if (down == down_) return;
    // A down button goes up only when AllowAllUp is set. With AllowAllUp false, SetDown(false) on
    // the group's down button does nothing, so one button always stays down.
    if (down_ && !allowAllUp_) return;   // one of the group stays down
    down_ = down;
    if (down) {
        // Down and Exclusive both paint shifted by one pixel, so only a button coming from Up
        // needs a repaint.
        if (state_ == ButtonState::Up) this->Invalidate();
        state_ = ButtonState::Exclusive;
        // Tells the rest of the group, which pushes any other down member up.
        NotifyGroup();
    } else {
        state_ = ButtonState::Up;
        this->Repaint();
    }
}

template <class Base>
void TSpeedButtonBase<Base>::NotifyGroup() {
    // Ungrouped or parentless buttons have no siblings to tell.
    if (groupIndex_ == 0 || !this->Parent()) return;
    // A copy: a sibling's handler may change the parent's list.
    std::vector<TControl*> siblings = this->Parent()->Controls();
    // The cast goes to TGroupButton rather than to this template, so windowed and windowless
    // buttons with the same index form one group.
    for (TControl* c : siblings)
        if (auto* member = dynamic_cast<TGroupButton*>(c); member && c != this)
            member->GroupMemberDown(groupIndex_, this, down_, allowAllUp_);
}

template <class Base>
void TSpeedButtonBase<Base>::GroupMemberDown(int groupIndex, TControl* sender, bool senderDown, bool allowAllUp) {
    // Messages for another group, or echoes of this button's own message, are ignored.
    if (groupIndex != groupIndex_ || sender == this) return;
    // Only a sender going down pushes this one up. The sender's AllowAllUp is copied in every
    // case, so the whole group shares one setting.
    if (senderDown && down_) {
        down_ = false;
        state_ = ButtonState::Up;
        this->Invalidate();
    }
    allowAllUp_ = allowAllUp;
}

// ---- clicks and keys ---------------------------------------------------------------

template <class Base>
void TSpeedButtonBase<Base>::Click() {
    // ApplyModalResult runs with the button's modal result before the base Click fires the
    // handler.
    ApplyModalResult(*this, role_.modalResult);
    Base::Click();
}

template <class Base>
void TSpeedButtonBase<Base>::DblClick() {
    // Double clicks pass on only while the button is held down; on an up button they are dropped.
    if (down_) Base::DblClick();
}

template <class Base>
bool TSpeedButtonBase<Base>::DialogChar(wchar_t ch) {
    wchar_t accel = AcceleratorChar(this->Text());
    // AcceleratorChar returns upper case, so the typed character is upper-cased before the
    // comparison. A caption of "&Save" matches both 's' and 'S'. A caption without an accelerator
    // gives 0 and never matches.
    if (accel == 0 || accel != static_cast<wchar_t>(std::towupper(ch)) || !this->Enabled()) return false;
    // A grouped button goes down first, as it would on a mouse press.
    if (groupIndex_ != 0) SetDown(true);
    Click();
    return true;
}

// ---- mouse -------------------------------------------------------------------------

template <class Base>
bool TSpeedButtonBase<Base>::Inside(int x, int y) const {
    // The bottom row is counted in, as the press tracking always did.
    return x >= 0 && x < this->ClientWidth() && y >= 0 && y <= this->ClientHeight();
}

template <class Base>
bool TSpeedButtonBase<Base>::UnderCursor() const {
    // Compares against the application's control at the cursor instead of testing coordinates.
    return Application().ControlAtCursor() == static_cast<const TControl*>(this);
}

template <class Base>
void TSpeedButtonBase<Base>::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && this->Enabled()) {
        // A held-down button keeps its Exclusive look while it is pressed; only an up button shows
        // Down.
        if (!down_) {
            state_ = ButtonState::Down;
            this->Invalidate();
        }
        dragging_ = true;
        // Does nothing here; a derived class may override it to take focus.
        TakeFocusOnPress();
    }
    Base::MouseDown(button, shift, x, y);
}

template <class Base>
void TSpeedButtonBase<Base>::MouseMove(TShiftState shift, int x, int y) {
    Base::MouseMove(shift, x, y);
    if (dragging_) {
        // While a press is dragged, an up button shows Down when the pointer is inside and Up when
        // it is outside. A held-down button stays Exclusive in both cases.
        ButtonState wanted = down_ ? ButtonState::Exclusive : ButtonState::Up;
        if (Inside(x, y)) wanted = down_ ? ButtonState::Exclusive : ButtonState::Down;
        if (wanted != state_) {
            state_ = wanted;
            this->Invalidate();
        }
    }
    // The first move over a different button ends the previous button's hover. The new button is
    // watched only while the thread has an active window, so an inactive application shows no
    // hover.
    if (hover_.Current() != this && UnderCursor()) {
        if (THoverClient* previous = hover_.Current()) previous->HoverLeave();
        if (::GetActiveWindow()) {
            hover_.Watch(this);
            HoverEnter();
        }
    }
}

template <class Base>
void TSpeedButtonBase<Base>::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    Base::MouseUp(button, shift, x, y);
    // Only a left press that began here counts.
    if (button != mbLeft || !dragging_) return;
    dragging_ = false;
    const bool inside = Inside(x, y);
    // An ungrouped button always returns to Up.
    if (groupIndex_ == 0) {
        state_ = ButtonState::Up;
        mouseInControl_ = false;
        this->Invalidate();
    } else if (inside) {
        // Inside a group, a release toggles the button: an up button goes down and pushes its
        // siblings up, and a down button goes up only when AllowAllUp allows it.
        SetDown(!down_);
        if (down_) this->Invalidate();
    } else {
        // A release outside toggles nothing.
        if (down_) state_ = ButtonState::Exclusive;
        this->Invalidate();
    }
    // A click happens only when the button is released inside it.
    if (inside) Click();
    else HoverLeave();
    // Resets the hover to match where the cursor is now that the press is over.
    UpdateTracking();
}

template <class Base>
void TSpeedButtonBase<Base>::MouseCaptureLost() {
    // A press that loses capture is cancelled without a click, and the look returns to Exclusive
    // or Up.
    if (dragging_) {
        dragging_ = false;
        state_ = down_ ? ButtonState::Exclusive : ButtonState::Up;
        this->Invalidate();
    }
    Base::MouseCaptureLost();
}

// ---- hover -------------------------------------------------------------------------

template <class Base>
void TSpeedButtonBase<Base>::MouseEnter() {
    HoverEnter();
    Base::MouseEnter();
}

template <class Base>
void TSpeedButtonBase<Base>::MouseLeave() {
    HoverLeave();
    Base::MouseLeave();
}

template <class Base>
void TSpeedButtonBase<Base>::HoverEnter() {
    // Returns early when disabled or already hovered, so repeated calls cost no repaint.
    if (!this->Enabled() || mouseInControl_) return;
    mouseInControl_ = true;
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::HoverLeave() {
    // Hover stays on while a press is dragged, so a button being pressed keeps its look when the
    // pointer leaves it.
    if (!this->Enabled() || !mouseInControl_ || dragging_) return;
    mouseInControl_ = false;
    hover_.Forget(this);
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::HoverTimerTick() {
    // Leaves once the cursor is on another control.
    if (!UnderCursor()) HoverLeave();
}

template <class Base>
void TSpeedButtonBase<Base>::UpdateTracking() {
    if (!this->Enabled()) return;
    // Set the flag the other way first, so either step takes effect.
    if (UnderCursor()) {
        mouseInControl_ = false;
        HoverEnter();
    } else {
        mouseInControl_ = true;
        HoverLeave();
    }
    this->Invalidate();
}

template <class Base>
void TSpeedButtonBase<Base>::EnabledChanged() {
    Base::EnabledChanged();
    // Disabling drops the hover and the timer's watch. UpdateTracking then returns at once, while
    // a re-enable takes the hover from the cursor.
    if (!this->Enabled()) {
        mouseInControl_ = false;
        state_ = ButtonState::Disabled;
        hover_.Forget(this);
    }
    UpdateTracking();
    this->Invalidate();
}

// ---- painting ----------------------------------------------------------------------

template <class Base>
ButtonState TSpeedButtonBase<Base>::PaintState() {
    // Enabled is checked again at paint time, so the button paints Disabled and any drag ends
    // whatever path disabled it.
    if (!this->Enabled()) {
        state_ = ButtonState::Disabled;
        dragging_ = false;
    } else if (state_ == ButtonState::Disabled) {
        // On leaving Disabled, a button held down in a group comes back as Exclusive and every
        // other button as Up.
        state_ = down_ && groupIndex_ != 0 ? ButtonState::Exclusive : ButtonState::Up;
    }
    return state_;
}

template <class Base>
void TSpeedButtonBase<Base>::PaintGlyphAndCaption(TCanvas& canvas, GlyphKey key) {
    const ButtonState state = PaintState();
    // Pressed looks are drawn one pixel down and to the right.
    const int offset = state == ButtonState::Down || state == ButtonState::Exclusive ? 1 : 0;
    const std::wstring caption = this->Text();
    GlyphCaptionLayout at = LayoutGlyphAndCaption(this->ClientRect(), offset, caption, layout_, margin_, spacing_,
                                                  SIZE{glyph_.Width(), glyph_.Height()}, numGlyphs_,
                                                  CaptionMeasure(canvas));
    if (!glyph_.Empty()) {
        // GlyphImageFor picks the strip cell for the state and whether a disabled image must be
        // built from it.
        GlyphImage which = GlyphImageFor(numGlyphs_, state);
        TBitmap image = GlyphStripCell(glyph_, numGlyphs_, which.index);
        // Embossed from the whole shape: the glyph art has no black outline
        // to emboss. A white-keyed glyph keeps white around it.
        if (which.renderDisabled)
            image = key == GlyphKey::PureWhite
                        ? MakeDisabledShape(image, clWhite, clWhite, clBtnHighlight, clBtnShadow)
                        : MakeDisabledShape(image, image.TransparentColor(), clBtnFace, clBtnHighlight, clBtnShadow);
        DrawGlyph(canvas, at.glyph.x, at.glyph.y, image, key);
    }
    DrawButtonCaption(canvas, at.caption, caption, state != ButtonState::Disabled);
}

// The header's extern declarations limit the instantiations to these two bases; any other Base
// would have no member definitions to link against.
template class TSpeedButtonBase<TCustomControl>;
template class TSpeedButtonBase<TGraphicControl>;

} // namespace kv::ui
