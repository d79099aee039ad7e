#pragma once
// Drawing shared by the picture buttons and the rounded speed buttons: the
// embossed rendering of a disabled glyph, glyphs with a transparent colour,
// and the one-line caption.
#include <string>

#include "ui/GlyphLayout.h"
#include "ui/Graphics.h"

namespace kv::ui {

// The classic embossed rendering: the pixels of the outline colour form a
// mask; the result is the background colour with the highlight colour put
// through the mask one pixel right and down (when asked), then the shadow
// colour through the mask in place.
TBitmap MakeDisabledGlyph(const TBitmap& glyph, TColor outline, TColor background, TColor highlight, TColor shadow,
                          bool drawHighlight);
// The same embossing with every pixel but the transparent colour in the
// mask: the whole shape, for glyphs drawn without a black outline.
TBitmap MakeDisabledShape(const TBitmap& glyph, TColor transparent, TColor background, TColor highlight,
                          TColor shadow);

// How a glyph's transparent pixels are told.
enum class GlyphKey {
    PureWhite,    // pure white pixels are left out, the rest copied run by run
    BottomLeft,   // the colour of the image's bottom-left pixel is left out
};

// Image `index` of a strip of numGlyphs images.
TBitmap GlyphStripCell(const TBitmap& strip, int numGlyphs, int index);
void DrawGlyph(TCanvas& canvas, int x, int y, const TBitmap& image, GlyphKey key);

// Measures a caption as one line, "&" marking the accelerator.
TextMeasure CaptionMeasure(TCanvas& canvas);
// One line centred in r; embossed (highlight one pixel right and down, then
// shadow) when disabled, else in the canvas font's colour.
void DrawButtonCaption(TCanvas& canvas, const RECT& r, const std::wstring& caption, bool enabled);

} // namespace kv::ui
