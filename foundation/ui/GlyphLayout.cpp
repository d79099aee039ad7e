/*
 * Places a button's glyph and caption in its client rectangle, picks the strip image for a button
 * state, and finds that image's cell in the strip. The layout divides the strip width by the image
 * count and measures the caption through the injected function. It centres both items across the
 * main axis and resolves a margin or spacing of -1 from the room left. Then it positions along the
 * axis by placement and finally adds the client origin and the pressed offset.
 */
#include "ui/GlyphLayout.h"

#include <algorithm>

namespace kv::ui {

namespace {

// Every divisor and table row here goes through this, so a count of 0, a negative count or one
// above 4 never divides by zero or reads outside kIndex.
int ClampGlyphCount(int n) { return std::clamp(n, 1, 4); }

// x and y of a size or point picked by axis.
LONG& Along(POINT& p, bool x) { return x ? p.x : p.y; }
LONG Along(const SIZE& s, bool x) { return x ? s.cx : s.cy; }

} // namespace

GlyphCaptionLayout LayoutGlyphAndCaption(const RECT& client, int offset, const std::wstring& caption,
                                         GlyphPlacement placement, int margin, int spacing, SIZE glyphPicture,
                                         int numGlyphs, const TextMeasure& measure) {
    const SIZE clientSize{client.right - client.left, client.bottom - client.top};
    SIZE glyph{0, 0};
    if (glyphPicture.cx > 0 && glyphPicture.cy > 0)
        glyph = {glyphPicture.cx / ClampGlyphCount(numGlyphs), glyphPicture.cy};
    SIZE text{0, 0};
    if (!caption.empty() && measure) text = measure(caption);

    const bool mainX = placement == GlyphPlacement::Left || placement == GlyphPlacement::Right;
    POINT glyphPos{0, 0}, textPos{0, 0};
    // Across the main axis both are centred.
    Along(glyphPos, !mainX) = (Along(clientSize, !mainX) - Along(glyph, !mainX) + 1) / 2;
    Along(textPos, !mainX) = (Along(clientSize, !mainX) - Along(text, !mainX) + 1) / 2;

    // Spacing only separates two items; with no glyph or no caption it is dropped so the single
    // item is placed alone.
    if (text.cx == 0 || glyph.cx == 0) spacing = 0;
    const LONG room = Along(clientSize, mainX), glyphLen = Along(glyph, mainX), textLen = Along(text, mainX);
    // Example: a 100×30 client, a 16×16 glyph, a 40×13 caption, placed Left. Margin -1 with
    // spacing 4 gives margin (100-60+1)/2 = 20, glyph x 20 and text x 40. Both -1 give 14 each.
    // Margin 4 with spacing -1 gives (100-20-40)/2 = 20, so the gap after the glyph equals the
    // space left after the caption.
    if (margin == -1 && spacing == -1) {
        margin = (room - (glyphLen + textLen)) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (room - (glyphLen + spacing + textLen) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (room - (margin + glyphLen) - textLen) / 2;
    }

    switch (placement) {
    case GlyphPlacement::Left:
        glyphPos.x = margin;
        textPos.x = glyphPos.x + glyph.cx + spacing;
        break;
    case GlyphPlacement::Right:
        // Right and Bottom count the margin from the far edge and put the caption before the
        // glyph.
        glyphPos.x = clientSize.cx - margin - glyph.cx;
        textPos.x = glyphPos.x - spacing - text.cx;
        break;
    case GlyphPlacement::Top:
        glyphPos.y = margin;
        textPos.y = glyphPos.y + glyph.cy + spacing;
        break;
    case GlyphPlacement::Bottom:
        glyphPos.y = clientSize.cy - margin - glyph.cy;
        textPos.y = glyphPos.y - spacing - text.cy;
        break;
    }

    // Positions so far are relative to the client's top-left corner.
    const LONG dx = client.left + offset, dy = client.top + offset;
    GlyphCaptionLayout out;
    out.glyph = {glyphPos.x + dx, glyphPos.y + dy};
    // Without a caption the rectangle is empty, at the text position.
    out.caption = {textPos.x + dx, textPos.y + dy, textPos.x + dx + text.cx, textPos.y + dy + text.cy};
    return out;
}

int NumGlyphsForPicture(int current, SIZE glyphPicture) {
    if (glyphPicture.cx <= 0 || glyphPicture.cy <= 0 || glyphPicture.cx % glyphPicture.cy != 0) return current;
    int n = glyphPicture.cx / glyphPicture.cy;
    // E.g. 64×16 gives 4, 96×16 gives 6 and so 1, and 50×16 keeps the current count.
    return n > 4 ? 1 : n;
}

GlyphImage GlyphImageFor(int numGlyphs, ButtonState state) {
    // Rows: 1 to 4 images; columns: up, disabled, down, exclusive.
    static const int kIndex[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 2, 2}, {0, 1, 2, 3}};
    int n = ClampGlyphCount(numGlyphs);
    // Example: 3 images with Exclusive show image 2, the Down image. With one image every state
    // shows image 0, and only Disabled is embossed.
    return {kIndex[n - 1][static_cast<int>(state)], n == 1 && state == ButtonState::Disabled};
}

RECT GlyphCell(SIZE glyphPicture, int numGlyphs, int index) {
    LONG w = glyphPicture.cx / ClampGlyphCount(numGlyphs);
    // E.g. a 64-pixel strip of 4 images at index 2 gives {32, 0, 48, height}.
    return {index * w, 0, index * w + w, glyphPicture.cy};
}

} // namespace kv::ui
