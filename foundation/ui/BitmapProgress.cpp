/*
 * Draws the bitmap progress control from its fields. Each setter stores a value and invalidates,
 * and Paint recomputes bar width, text and positions through LayoutBitmapProgress every time. The
 * layers go back picture over the whole client area, then bar picture over the filled width, then
 * the text twice, shadow first, so the font-coloured copy lands on top.
 */
#include "ui/BitmapProgress.h"

#include "ui/BitmapProgressLayout.h"

namespace kv::ui {

TBitmapProgress::TBitmapProgress(TComponent* owner) : TGraphicControl(owner) {
    SetParentFont(false);   // its own default font, not the parent's
    SetBounds(0, 0, 200, 20);
}

void TBitmapProgress::SetBarBitmap(const TBitmap& bmp) {
    bar_ = bmp;
    Invalidate();
}

void TBitmapProgress::SetBackBitmap(const TBitmap& bmp) {
    back_ = bmp;
    Invalidate();
}

void TBitmapProgress::SetMin(std::int64_t v) {
    min_ = v;
    Invalidate();
}

void TBitmapProgress::SetMax(std::int64_t v) {
    max_ = v;
    Invalidate();
}

void TBitmapProgress::SetPosition(std::int64_t v) {
    position_ = v;
    Invalidate();
}

void TBitmapProgress::SetShadowColor(TColor c) {
    shadowColor_ = c;
    Invalidate();
}

std::wstring TBitmapProgress::PercentText() const {
    return FormatPercentText(BitmapProgressPercent(position_, min_, max_), LocaleDecimalSeparator());
}

void TBitmapProgress::Paint(TCanvas& canvas) {
    // Drawn into the parent's off-screen picture, so it never flickers.
    canvas.StretchDraw(ClientRect(), back_);
    auto measure = [&canvas](const std::wstring& text) { return canvas.TextExtent(text); };
    // The text is measured with this canvas's font, so the centring matches what is drawn; at 200
    // x 20, position 50 of 0..100 gives a 100-pixel bar.
    BitmapProgressLayout at = LayoutBitmapProgress(position_, min_, max_, SIZE{Width(), Height()}, measure,
                                                   LocaleDecimalSeparator());
    if (at.barWidth > 0) canvas.StretchDraw(RECT{0, 0, at.barWidth, Height()}, bar_);
    const TColor own = canvas.Font().Color();
    canvas.Font().SetColor(shadowColor_);
    canvas.TextOut(at.shadowAt.x, at.shadowAt.y, at.text);
    // The font's own colour returns before the main text and is left as found.
    canvas.Font().SetColor(own);
    canvas.TextOut(at.textAt.x, at.textAt.y, at.text);
}

} // namespace kv::ui
