/*
 * Bitmap helpers for buttons. Emboss builds a mask of the pixels that match, or differ from, a key
 * colour and paints it as shadow over a background, optionally with a highlight offset one pixel
 * right and down. The two disabled-glyph functions choose which side of the key forms the mask.
 * Cutting a strip cell, keyed drawing and the one-line caption sit beside it.
 */
#include "ui/FlatUtilities.h"

#include <vector>

#include "ui/ImageButtonLayout.h"
#include "ui/PixelRuns.h"

namespace kv::ui {

namespace {

TBitmap Emboss(const TBitmap& glyph, COLORREF key, bool keyIsShape, TColor background, TColor highlight,
               TColor shadow, bool drawHighlight) {
    TBitmap out(glyph.Width(), glyph.Height());
    // An empty glyph gives an empty result of the same size.
    if (glyph.Empty()) return out;
    std::vector<POINT> mask;
    for (int y = 0; y < glyph.Height(); ++y)
        for (int x = 0; x < glyph.Width(); ++x)
            if ((glyph.Pixel(x, y) == key) == keyIsShape) mask.push_back({x, y});
    out.Fill(background);
    if (drawHighlight) {
        const COLORREF hi = ColorToRGB(highlight);
        for (POINT p : mask) out.SetPixel(p.x + 1, p.y + 1, hi);   // off the edge is ignored
    }
    const COLORREF sh = ColorToRGB(shadow);
    // The shadow is drawn after the highlight and overwrites it where they overlap, so the
    // highlight shows only on the lower-right rim.
    for (POINT p : mask) out.SetPixel(p.x, p.y, sh);
    return out;
}

} // namespace

TBitmap MakeDisabledGlyph(const TBitmap& glyph, TColor outline, TColor background, TColor highlight, TColor shadow,
                          bool drawHighlight) {
    return Emboss(glyph, ColorToRGB(outline), true, background, highlight, shadow, drawHighlight);
}

TBitmap MakeDisabledShape(const TBitmap& glyph, TColor transparent, TColor background, TColor highlight,
                          TColor shadow) {
    return Emboss(glyph, ColorToRGB(transparent), false, background, highlight, shadow, true);
}

TBitmap GlyphStripCell(const TBitmap& strip, int numGlyphs, int index) {
    RECT cell = GlyphCell(SIZE{strip.Width(), strip.Height()}, numGlyphs, index);
    TBitmap out(RectWidth(cell), RectHeight(cell));
    if (!out.Empty()) out.Canvas().DrawPart(0, 0, strip, cell);
    ::GdiFlush();
    return out;
}

void DrawGlyph(TCanvas& canvas, int x, int y, const TBitmap& image, GlyphKey key) {
    if (image.Empty()) return;
    if (key == GlyphKey::BottomLeft) {
        canvas.DrawTransparent(x, y, image, image.TransparentColor());
        return;
    }
    // For PureWhite, the pixel rows are scanned into opaque runs, and each run is copied as a
    // rectangle at the same offset from x, y.
    PixelView view(image.ScanLine(0), image.Width(), image.Height(), image.Stride(), false);
    for (const RECT& run : GlyphOpaqueRuns(view))
        canvas.DrawPart(x + run.left, y + run.top, image, run);
}

TextMeasure CaptionMeasure(TCanvas& canvas) {
    return [&canvas](const std::wstring& text) {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT only measures: r grows to the text's extent and nothing is painted.
        canvas.DrawText(r, text, DT_CALCRECT | DT_SINGLELINE);
        return SIZE{RectWidth(r), RectHeight(r)};
    };
}

void DrawButtonCaption(TCanvas& canvas, const RECT& r, const std::wstring& caption, bool enabled) {
    if (caption.empty()) return;
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (enabled) {
        RECT box = r;
        canvas.DrawText(box, caption, flags);
        return;
    }
    // The font colour is saved and restored at the end, so the canvas is left as it was found.
    TColor own = canvas.Font().Color();
    RECT shifted = r;
    ::OffsetRect(&shifted, 1, 1);
    // The highlight goes one pixel right and down first, and the shadow copy at r is drawn over
    // it.
    canvas.Font().SetColor(clBtnHighlight);
    canvas.DrawText(shifted, caption, flags);
    RECT box = r;
    canvas.Font().SetColor(clBtnShadow);
    canvas.DrawText(box, caption, flags);
    canvas.Font().SetColor(own);
}

} // namespace kv::ui
