#pragma once
// Glyph and caption placement shared by the picture buttons and the rounded
// speed buttons, and the choice of glyph image for a button state.
#include <windows.h>

#include <functional>
#include <string>

namespace kv::ui {

// Size of a text as drawn on one line (an "&" marks the accelerator and is
// not counted). Injected so layouts are computed without fonts.
using TextMeasure = std::function<SIZE(const std::wstring&)>;

enum class GlyphPlacement { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct GlyphCaptionLayout {
    POINT glyph;    // top-left corner of the glyph image
    RECT caption;   // the text is drawn centred in here
};

// margin -1 centres glyph and caption together; spacing -1 spreads them.
// offset moves both right and down (1 while the button is pressed). The
// glyph picture holds numGlyphs images side by side.
GlyphCaptionLayout LayoutGlyphAndCaption(const RECT& client, int offset, const std::wstring& caption,
                                         GlyphPlacement placement, int margin, int spacing, SIZE glyphPicture,
                                         int numGlyphs, const TextMeasure& measure);

// A new Margin is taken only when it differs and is -1 or more.
constexpr bool MarginAccepted(int current, int value) { return value != current && value >= -1; }

// NumGlyphs after a glyph picture is assigned: width / height when the width
// is a whole multiple of a non-zero height (a quotient above 4 gives 1);
// otherwise the current count stays.
int NumGlyphsForPicture(int current, SIZE glyphPicture);

enum class ButtonState { Up = 0, Disabled = 1, Down = 2, Exclusive = 3 };

struct GlyphImage {
    int index;            // image number in the glyph strip, from the left
    bool renderDisabled;  // a single image is shown embossed when disabled
};
GlyphImage GlyphImageFor(int numGlyphs, ButtonState state);
// Source rectangle of image `index` in a strip of numGlyphs images.
RECT GlyphCell(SIZE glyphPicture, int numGlyphs, int index);

} // namespace kv::ui
