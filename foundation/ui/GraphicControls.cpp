/*
 * Implements windowless controls drawn through a TCanvas in Paint: a label, image, paint box,
 * shape, bevel and flat progress bar. Their setters store the value and call Invalidate. Where a
 * setting changes the size, the control first resizes through AdjustBounds (label) or
 * PictureChanged (image). The progress bar's fill width comes from ProgressFillWidth, a free
 * function of plain numbers that Paint calls with its inner width.
 */
#include "ui/GraphicControls.h"

#include <algorithm>
#include <cwctype>

#include "ui/WinControl.h"

namespace kv::ui {

// ---- label ---------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 17); }

TTextOptions TLabel::Options() const {
    TTextOptions o;
    o.accelerators = showAccelChar_;
    o.wordWrap = wordWrap_;
    o.alignment = alignment_;
    o.layout = layout_;
    o.pathEllipsis = pathEllipsis_;
    return o;
}

SIZE TLabel::TextSize() const {
    TCanvas canvas(ScreenDc());
    canvas.SetFont(Font());
    // Measures with the label's own font on a screen DC; a wrapping label passes its current width
    // as the limit, otherwise 0.
    return MeasureText(canvas, Text(), Options(), wordWrap_ ? Width() : 0);
}

void TLabel::AdjustBounds() {
    if (!autoSize_) return;
    SIZE s = TextSize();
    // With word wrap the width is kept and only the height follows the text.
    int w = wordWrap_ ? Width() : s.cx;
    int left = Left();
    // A right-aligned label keeps its right edge.
    if (alignment_ == taRightJustify && !wordWrap_) left += Width() - w;
    SetBounds(left, Top(), w, s.cy);
}

// Setters that change the text's size run AdjustBounds before Invalidate, so the repaint uses the
// new bounds.
void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustBounds();
}
void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    AdjustBounds();
    Invalidate();
}
void TLabel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}
void TLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    Invalidate();
}
void TLabel::SetTransparent(bool v) {
    transparent_ = v;
    Invalidate();
}
void TLabel::SetShowAccelChar(bool v) {
    showAccelChar_ = v;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetPathEllipsis(bool v) {
    pathEllipsis_ = v;
    Invalidate();
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    if (!transparent_) canvas.FillRect(r, Color());
    TTextOptions o = Options();
    if (!EnabledInTree()) {
        // Disabled text looks engraved: a light copy one pixel off, then grey.
        TColor keep = canvas.Font().Color();
        RECT shifted = r;
        ::OffsetRect(&shifted, 1, 1);
        canvas.Font().SetColor(clBtnHighlight);
        DrawTextLines(canvas, shifted, Text(), o);
        canvas.Font().SetColor(clBtnShadow);
        DrawTextLines(canvas, r, Text(), o);
        // Restoring the colour leaves the canvas font as it was for any painting that follows.
        canvas.Font().SetColor(keep);
        return;
    }
    DrawTextLines(canvas, r, Text(), o);
}

bool TLabel::DialogChar(wchar_t ch) {
    if (!focusControl_ || !showAccelChar_) return false;
    wchar_t accel = AcceleratorChar(Text());
    // The typed character is upper-cased before comparing. A match returns true even when the
    // target cannot take focus, so the key counts as used either way.
    if (!accel || accel != static_cast<wchar_t>(std::towupper(ch))) return false;
    if (focusControl_->CanFocus()) focusControl_->SetFocus();
    return true;
}

// ---- image ---------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::SetPicture(const TBitmap& bmp) {
    picture_ = bmp;
    PictureChanged();
}

void TImage::LoadFromFile(const std::wstring& path) {
    TBitmap loaded;
    loaded.LoadFromFile(path);
    // Loading into a local first means an exception from LoadFromFile leaves the current picture
    // in place.
    picture_ = std::move(loaded);
    PictureChanged();
}

void TImage::PictureChanged() {
    // An empty picture leaves the bounds as they are.
    if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void TImage::SetStretch(bool v) {
    stretch_ = v;
    Invalidate();
}
void TImage::SetCenter(bool v) {
    center_ = v;
    Invalidate();
}
void TImage::SetAutoSize(bool v) {
    autoSize_ = v;
    PictureChanged();
}
void TImage::SetTransparent(bool v) {
    transparent_ = v;
    Invalidate();
}
void TImage::SetTransparentColor(TColor c) {
    transparentColor_ = c;
    Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
    if (picture_.Empty()) return;
    // The destination starts at the picture's own size at the origin; e.g. a 65×45 picture centred
    // in 105×105 moves by (20, 30).
    RECT dst = MakeRect(0, 0, picture_.Width(), picture_.Height());
    if (stretch_) {
        dst = ClientRect();
    } else if (center_) {
        ::OffsetRect(&dst, (Width() - picture_.Width()) / 2, (Height() - picture_.Height()) / 2);
    }
    if (transparent_) {
        // clNone means the picture's own transparent colour is used.
        TColor key = transparentColor_ == clNone ? picture_.TransparentColor() : transparentColor_;
        canvas.StretchDrawTransparent(dst, picture_, key);
    } else if (stretch_) {
        canvas.StretchDraw(dst, picture_);
    } else {
        canvas.Draw(dst.left, dst.top, picture_);
    }
}

void TPaintBox::Paint(TCanvas& canvas) {
    // Draws nothing unless OnPaint is set.
    if (OnPaint) OnPaint(this, canvas);
}

void TShape::Paint(TCanvas& canvas) { canvas.FillRect(ClientRect(), Color()); }

// ---- bevel ---------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint(TCanvas& canvas) {
    // Lowered draws the top and left edges dark and the bottom and right light; any other style
    // swaps them.
    TColor dark = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor light = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    int w = Width(), h = Height();
    auto line = [&](TColor c, int x0, int y0, int x1, int y1) {
        canvas.SetPenColor(c);
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
    };
    switch (shape_) {
    case bsBox:
        line(dark, 0, h - 1, 0, 0);
        line(dark, 0, 0, w, 0);
        line(light, w - 1, 0, w - 1, h);
        line(light, 0, h - 1, w, h - 1);
        break;
    case bsFrame:
        // Two frames one pixel apart: the dark one shrunk at the bottom-right, the light one moved
        // in at the top-left.
        canvas.FrameRect(RECT{0, 0, w - 1, h - 1}, dark);
        canvas.FrameRect(RECT{1, 1, w, h}, light);
        break;
    case bsTopLine: line(dark, 0, 0, w, 0); line(light, 0, 1, w, 1); break;
    case bsBottomLine: line(dark, 0, h - 2, w, h - 2); line(light, 0, h - 1, w, h - 1); break;
    case bsLeftLine: line(dark, 0, 0, 0, h); line(light, 1, 0, 1, h); break;
    case bsRightLine: line(dark, w - 2, 0, w - 2, h); line(light, w - 1, 0, w - 1, h); break;
    }
}

// ---- flat progress bar ----------------------------------------------------------

int ProgressFillWidth(long long min, long long max, long long position, int width) {
    // An empty or reversed range, or no room, shows no fill.
    if (max <= min || width <= 0) return 0;
    position = std::clamp(position, min, max);
    // (position - min) * width needs more than 64 bits near the limits.
    auto range = static_cast<unsigned long long>(max) - static_cast<unsigned long long>(min);
    auto done = static_cast<unsigned long long>(position) - static_cast<unsigned long long>(min);
    // Unsigned subtraction gives the exact span even from LLONG_MIN to LLONG_MAX. The 128-bit
    // product cannot overflow, and since done ≤ range the result is at most width. Example: range
    // 0..200 at 50 with width 146 fills 50·146/200 = 36.
    auto fill = static_cast<unsigned __int128>(done) * static_cast<unsigned>(width) / range;
    return static_cast<int>(fill);
}

TFlatProgressBar::TFlatProgressBar(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 150, 16);
    SetParentColor(false);
    SetColor(0xE1EAEB);
}

void TFlatProgressBar::SetMin(long long v) {
    min_ = v;
    // The upper bound max(min, max) keeps std::clamp valid when min is above max; the position
    // then becomes min.
    position_ = std::clamp(position_, min_, std::max(min_, max_));
    Invalidate();
}
void TFlatProgressBar::SetMax(long long v) {
    max_ = v;
    position_ = std::clamp(position_, min_, std::max(min_, max_));
    Invalidate();
}
void TFlatProgressBar::SetPosition(long long v) {
    v = std::clamp(v, min_, std::max(min_, max_));
    // An unchanged position skips the repaint.
    if (v == position_) return;
    position_ = v;
    Invalidate();
}

void TFlatProgressBar::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    canvas.FillRect(r, Color());
    canvas.FrameRect(r, colorBorder_);
    // The fill is drawn 2 pixels inside the border.
    RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    int fill = ProgressFillWidth(min_, max_, position_, RectWidth(inner));
    if (fill <= 0) return;
    // Smooth draws one solid block. Otherwise a fill of 36 gives blocks at 0–8, 10–18, 20–28 and
    // 30–36 from inner.left.
    if (smooth_) {
        canvas.FillRect(RECT{inner.left, inner.top, inner.left + fill, inner.bottom}, colorElement_);
        return;
    }
    // Blocks of 8 pixels with a 2-pixel gap; the last one cut at the fill edge.
    for (int x = inner.left; x < inner.left + fill; x += 10)
        canvas.FillRect(RECT{x, inner.top, std::min<int>(x + 8, inner.left + fill), inner.bottom}, colorElement_);
}

} // namespace kv::ui
