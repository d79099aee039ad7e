/*
 * Checks the layout of a glyph button. LayoutGlyphAndCaption places the glyph's top-left corner
 * and the caption rectangle inside a client rectangle, from the placement, margin, spacing, glyph
 * size and count and a measure callback. The helpers decide how many glyphs a picture holds, which
 * image a button state shows and where that cell lies in the strip.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/GlyphLayout.h"

using namespace kv::ui;
using uitest::Box;
using uitest::Pt;

namespace {
using P = GlyphPlacement;
const SIZE kGlyph{21, 17};
} // namespace

TEST(GlyphLayout, PlacementTable) {
    // "Delete" measures 36 x 13.
    struct Case {
        const char* what;
        RECT client;
        int offset;
        const wchar_t* caption;
        P placement;
        int margin, spacing;
        SIZE glyph;
        int numGlyphs;
        std::array<long, 2> glyphAt;
        std::array<long, 4> caption_;
    };
    // With margin 5 and spacing 2 the caption starts at 5 + 21 + 2 = 28. With both -1, the free
    // 100 - 21 - 36 = 43 pixels split three ways, 14 each, putting the glyph at 14 and the caption
    // at 49. A strip of four, 84 wide, places like one 21-pixel image.
    const Case cases[] = {
        {"defaults: centred together, 4 apart", {0, 0, 100, 22}, 0, L"Delete", P::Left, -1, 4, kGlyph, 1, {20, 3}, {45, 5, 81, 18}},
        {"pressed: both one pixel right and down", {0, 0, 100, 22}, 1, L"Delete", P::Left, -1, 4, kGlyph, 1, {21, 4}, {46, 6, 82, 19}},
        {"no glyph: caption alone centred", {0, 0, 100, 22}, 0, L"Delete", P::Left, -1, 4, {0, 0}, 1, {32, 11}, {32, 5, 68, 18}},
        {"no caption: glyph alone centred", {0, 0, 100, 22}, 0, L"", P::Left, -1, 4, kGlyph, 1, {40, 3}, {61, 11, 61, 11}},
        {"glyph right", {0, 0, 100, 22}, 0, L"Delete", P::Right, -1, 4, kGlyph, 1, {59, 3}, {19, 5, 55, 18}},
        {"glyph top", {0, 0, 60, 60}, 0, L"Delete", P::Top, -1, 4, kGlyph, 1, {20, 13}, {12, 34, 48, 47}},
        {"glyph bottom", {0, 0, 60, 60}, 0, L"Delete", P::Bottom, -1, 4, kGlyph, 1, {20, 30}, {12, 13, 48, 26}},
        {"margin and spacing spread", {0, 0, 100, 22}, 0, L"Delete", P::Left, -1, -1, kGlyph, 1, {14, 3}, {49, 5, 85, 18}},
        {"margin given, spacing spread", {0, 0, 100, 22}, 0, L"Delete", P::Left, 5, -1, kGlyph, 1, {5, 3}, {45, 5, 81, 18}},
        {"margin and spacing given", {0, 0, 100, 22}, 0, L"Delete", P::Left, 5, 2, kGlyph, 1, {5, 3}, {28, 5, 64, 18}},
        {"client rectangle moves both", {10, 20, 110, 42}, 0, L"Delete", P::Left, -1, 4, kGlyph, 1, {30, 23}, {55, 25, 91, 38}},
        {"strip of four: one image wide", {0, 0, 100, 22}, 0, L"Delete", P::Left, -1, 4, {84, 21}, 4, {20, 1}, {45, 5, 81, 18}},
        {"too narrow: division truncates toward zero", {0, 0, 31, 22}, 0, L"Delete", P::Left, -1, 4, kGlyph, 1, {-14, 3}, {11, 5, 47, 18}},
        {"accelerator not measured", {0, 0, 100, 22}, 0, L"&Delete", P::Left, -1, 4, kGlyph, 1, {20, 3}, {45, 5, 81, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphCaptionLayout l = LayoutGlyphAndCaption(c.client, c.offset, c.caption, c.placement, c.margin, c.spacing,
                                                     c.glyph, c.numGlyphs, &uitest::FakeMeasure);
        EXPECT_EQ(Pt(l.glyph), c.glyphAt);
        EXPECT_EQ(Box(l.caption), c.caption_);
    }
}

TEST(GlyphLayout, NoMeasureMeansNoText) {
    // A null measure function leaves the caption out, so the glyph is centred alone as in the
    // no-caption case: (100 - 21) / 2 gives 40.
    GlyphCaptionLayout l = LayoutGlyphAndCaption({0, 0, 100, 22}, 0, L"Delete", P::Left, -1, 4, kGlyph, 1, nullptr);
    EXPECT_EQ(Pt(l.glyph), (std::array<long, 2>{40, 3}));
}

TEST(GlyphLayout, GlyphCountFromPictureSize) {
    struct Case { SIZE picture; int current, expected; };
    // A width of one to four times the height gives that count, so 84 by 21 gives 4, while five
    // times gives 1. A width that is no whole multiple of the height, or a zero height, keeps the
    // current count.
    const Case cases[] = {
        {{84, 21}, 1, 4}, {{105, 21}, 3, 1}, {{80, 21}, 3, 3},
        {{42, 21}, 1, 2}, {{21, 21}, 4, 1}, {{0, 0}, 2, 2}, {{21, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.cx << "x" << c.picture.cy);
        EXPECT_EQ(NumGlyphsForPicture(c.current, c.picture), c.expected);
    }
}

TEST(GlyphLayout, MarginBelowMinusOneIsRefused) {
    // As the cases show, the second value is refused when it is below -1 or equal to the first.
    EXPECT_FALSE(MarginAccepted(-1, -2));
    EXPECT_TRUE(MarginAccepted(5, -1));
    EXPECT_FALSE(MarginAccepted(5, 5));
    EXPECT_TRUE(MarginAccepted(-1, 0));
}

TEST(GlyphLayout, GlyphImageForEveryCountAndState) {
    using S = ButtonState;
    const S states[] = {S::Up, S::Disabled, S::Down, S::Exclusive};
    // Row n - 1 holds the image index per state for n glyphs; a state without its own image falls
    // back to a lower one. A single glyph's disabled state reuses image 0, drawn disabled.
    const int want[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 2, 2}, {0, 1, 2, 3}};
    for (int n = 1; n <= 4; ++n)
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(testing::Message() << "glyphs " << n << " state " << s);
            GlyphImage g = GlyphImageFor(n, states[s]);
            EXPECT_EQ(g.index, want[n - 1][s]);
            EXPECT_EQ(g.renderDisabled, n == 1 && states[s] == S::Disabled);
        }
    // Cell 2 of a four-image strip 84 wide spans 2 × 21 = 42 to 63.
    EXPECT_EQ(Box(GlyphCell({84, 21}, 4, 2)), (std::array<long, 4>{42, 0, 63, 21}));
    EXPECT_EQ(Box(GlyphCell({21, 17}, 0, 0)), (std::array<long, 4>{0, 0, 21, 17}));   // a bad count reads as 1
}
