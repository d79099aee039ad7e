/*
 * Builds the windowless speed button that paints only its glyph and caption. Every instance shares
 * one hover tracker from Hover(), so the two static queries report on whichever button of this
 * kind is being watched.
 */
#include "ui/RoundedFlatButton.h"

namespace kv::ui {

namespace {
TClassHover& Hover() {
    // A function-local static, so it is built on first use and then shared by every instance of
    // this class.
    static TClassHover hover(100);
    return hover;
}
} // namespace

TRoundedFlatSpeedButton::TRoundedFlatSpeedButton(TComponent* owner)
    : TSpeedButtonBase<TGraphicControl>(owner, Hover()) {
    // Defaults to a 25 by 25 button with the glyph above the caption.
    SetLayout(GlyphPlacement::Top);
    SetBounds(0, 0, 25, 25);
}

TControl* TRoundedFlatSpeedButton::HoverButton() { return dynamic_cast<TControl*>(Hover().Current()); }
bool TRoundedFlatSpeedButton::HoverTimerRunning() { return Hover().TimerRunning(); }

void TRoundedFlatSpeedButton::Paint(TCanvas& canvas) { PaintGlyphAndCaption(canvas, GlyphKey::BottomLeft); }

} // namespace kv::ui
