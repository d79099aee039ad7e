/*
 * Tests the geometry behind the skinned flat form on in-memory pixels, with no window.
 * SkinFrameDraws and SkinMaskDraws place the frame and mask pictures for a form size.
 * ClassifyMaskPixel and MaskPixelInside sort mask colours, and MaskRegionRuns turns the inside
 * pixels of each row into rectangles. FlatTitleGeometry places the caption and title buttons,
 * which ClassifyTitlePoint and FlatFormNcHitTest then use to decide where the title bar drags.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/FlatFormLayout.h"

using namespace kv::ui;
using uitest::Box;
using uitest::Pt;

namespace {

// Maps the letters of a pixel picture to colours. Any other letter, such as 'K', gives black.
Rgb MaskColour(char c) {
    switch (c) {
    case 'W': return {255, 255, 255};
    case 'w': return {160, 160, 160};   // light grey: still white
    case 'R': return {255, 0, 0};
    case 'B': return {0, 0, 255};
    case 'G': return {100, 200, 100};
    default: return {0, 0, 0};
    }
}

// Sums the width times the height of each run, so a mask that is fully inside totals the form's
// area, e.g. 500 * 400.
long Area(const std::vector<RECT>& rs) {
    long a = 0;
    for (const RECT& r : rs) a += (r.right - r.left) * (r.bottom - r.top);
    return a;
}

} // namespace

TEST(FlatFormLayout, FramePicturesGoToTheirCornersAndEdgesInDrawingOrder) {
    // Worked numbers for 500x400 with the shipped sizes: the right pieces start at x = 494 and the
    // bottom pieces at y = 394, so the corners are 6 wide. The top and bottom edges start at x =
    // 6, and the side edges at y = 25.
    auto draws = SkinFrameDraws(SkinSizes::Shipped(), SIZE{500, 400});
    using P = SkinPiece;
    struct Want { P piece; long x, y; };
    const Want want[] = {{P::TopLeft, 0, 0},     {P::Top, 6, 0},        {P::Left, 0, 25},
                         {P::Bottom, 6, 394},    {P::Right, 494, 25},   {P::TopRight, 494, 0},
                         {P::BottomRight, 494, 394}, {P::BottomLeft, 0, 394}};
    ASSERT_EQ(draws.size(), std::size(want));
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(SkinResourceName(want[i].piece));
        EXPECT_EQ(draws[i].piece, want[i].piece);
        EXPECT_EQ(Pt(draws[i].at), (std::array<long, 2>{want[i].x, want[i].y}));
    }
    auto masks = SkinMaskDraws(SkinSizes::Shipped(), SIZE{500, 400});
    EXPECT_EQ(Pt(masks[0].at), (std::array<long, 2>{0, 0}));
    EXPECT_EQ(Pt(masks[1].at), (std::array<long, 2>{494, 0}));
}

TEST(FlatFormLayout, ShippedWhiteMasksGiveTheFullRectangle) {
    const SIZE form{500, 400};
    // White 6x25 pieces are stamped at each mask position on an all-white mask, so nothing is
    // outside and each row is a single run from 0 to 500.
    Bgr24Pixels white6x25(6, 25, {255, 255, 255});
    Bgr24Pixels mask(form.cx, form.cy, {255, 255, 255});
    for (const SkinDraw& d : SkinMaskDraws(SkinSizes::Shipped(), form)) mask.Draw(white6x25.View(), d.at.x, d.at.y);
    auto runs = MaskRegionRuns(mask.View());
    ASSERT_EQ(runs.size(), 400u);   // one run per row
    EXPECT_EQ(Box(runs.front()), (std::array<long, 4>{0, 0, 500, 1}));
    EXPECT_EQ(Box(runs.back()), (std::array<long, 4>{0, 399, 500, 400}));
    EXPECT_EQ(Area(runs), 500L * 400L);
}

TEST(FlatFormLayout, BlueCornerPixelIsCutAway) {
    const SIZE form{40, 30};
    Bgr24Pixels corner(6, 25, {255, 255, 255});
    // A single blue pixel at (0,0) starts the first row's run at x = 1, leaving the area one pixel
    // short.
    corner.Set(0, 0, {0, 0, 255});
    Bgr24Pixels mask(form.cx, form.cy, {255, 255, 255});
    mask.Draw(corner.View(), 0, 0);
    auto runs = MaskRegionRuns(mask.View());
    EXPECT_EQ(Box(runs.front()), (std::array<long, 4>{1, 0, 40, 1}));
    EXPECT_EQ(Area(runs), 40L * 30L - 1);
}

TEST(FlatFormLayout, MaskColourClasses) {
    struct Case { Rgb c; MaskClass k; bool inside; };
    // Neighbouring pairs straddle a threshold: (148,148,148) is White but (147,148,148) is Black,
    // and (108,108,148) is Blue but (109,108,148) is Black. Only White and Red count as inside.
    const Case cases[] = {
        {{0, 0, 255}, MaskClass::Blue, false},        {{255, 0, 0}, MaskClass::Red, true},
        {{160, 160, 160}, MaskClass::White, true},    {{100, 200, 100}, MaskClass::Green, false},
        {{0, 0, 0}, MaskClass::Black, false},         {{200, 210, 100}, MaskClass::Black, false},
        {{148, 148, 148}, MaskClass::White, true},    {{147, 148, 148}, MaskClass::Black, false},
        {{148, 200, 200}, MaskClass::White, true},    {{148, 200, 147}, MaskClass::Red, true},
        {{108, 108, 148}, MaskClass::Blue, false},    {{109, 108, 148}, MaskClass::Black, false},
        {{108, 148, 108}, MaskClass::Green, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b));
        EXPECT_EQ(ClassifyMaskPixel(c.c), c.k);
        EXPECT_EQ(MaskPixelInside(c.c), c.inside);
    }
}

TEST(FlatFormLayout, RegionRunsOnASmallMask) {
    // Rows are read top to bottom. B, G and K pixels split runs, while W, w and R join into one
    // run.
    auto px = uitest::PixelsFrom({"BWRwB", "WWWWW", "BBBBB", "GRKWW"}, &MaskColour);
    auto runs = MaskRegionRuns(px.View());
    std::vector<std::array<long, 4>> got;
    for (const RECT& r : runs) got.push_back(Box(r));
    const std::vector<std::array<long, 4>> want = {
        {1, 0, 4, 1},   // white, red and grey neighbours form one run
        {0, 1, 5, 2},   // a run reaching the last column ends there
        {1, 3, 2, 4},   // row 2 is all outside
        {3, 3, 5, 4},
    };
    EXPECT_EQ(got, want);
}

TEST(FlatFormLayout, BottomUpPixelsGiveTheSameRuns) {
    auto top = uitest::PixelsFrom({"BWW", "WWB"}, &MaskColour);
    // The same picture stored last row first, rows padded to four bytes.
    std::vector<std::uint8_t> bits(Bgr24Stride(3) * 2);
    PixelView v = top.View();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Rgb c = v.At(x, y);
            std::uint8_t* p = bits.data() + (1 - y) * Bgr24Stride(3) + x * 3;
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    auto a = MaskRegionRuns(v), b = MaskRegionRuns(PixelView(bits.data(), 3, 2, Bgr24Stride(3), true));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Box(a[i]), Box(b[i]));
}

TEST(FlatFormLayout, TitleLabelAndButtons) {
    // For a width of 500 and a title height of 25, the close button spans x 464 to 486 and the
    // help button sits 26 pixels to its left.
    TitleGeometry g = FlatTitleGeometry(500, 25);
    EXPECT_EQ(Box(g.caption), (std::array<long, 4>{15, 3, 501, 28}));
    EXPECT_EQ(Box(g.close), (std::array<long, 4>{464, 5, 486, 24}));
    EXPECT_EQ(Box(g.help), (std::array<long, 4>{438, 5, 460, 24}));
    // The button's height follows its picture.
    EXPECT_EQ(Box(FlatTitleGeometry(300, 25, 17).close), (std::array<long, 4>{264, 5, 286, 22}));
}

TEST(FlatFormLayout, TitleBarDragHitTest) {
    TitleGeometry g = FlatTitleGeometry(500, 25);
    struct Case { POINT p; TitleHit hit; };
    // The title bar covers rows 0 to 25 inclusive. Points in either button's box, edges included,
    // are TitleButton, and a point just past a box, such as (487,10) or (464,4), drags.
    const Case cases[] = {
        {{100, 25}, TitleHit::Caption},      // last row of the title bar still drags
        {{100, 26}, TitleHit::Client},
        {{100, 0}, TitleHit::Caption},
        {{450, 10}, TitleHit::TitleButton},  // the hidden help button's area never drags
        {{486, 24}, TitleHit::TitleButton},  // right and bottom edges belong to the button
        {{487, 10}, TitleHit::Caption},
        {{470, 25}, TitleHit::Caption},
        {{464, 4}, TitleHit::Caption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(ClassifyTitlePoint(c.p, 25, g.close, g.help), c.hit);
    }
    // A client hit in the title bar becomes HTCAPTION, a hit on a button stays HTCLIENT, and a
    // HTNOWHERE hit is passed through unchanged.
    EXPECT_EQ(FlatFormNcHitTest(HTCLIENT, {100, 25}, 25, g.close, g.help), HTCAPTION);
    EXPECT_EQ(FlatFormNcHitTest(HTCLIENT, {470, 10}, 25, g.close, g.help), HTCLIENT);
    EXPECT_EQ(FlatFormNcHitTest(HTNOWHERE, {100, 5}, 25, g.close, g.help), HTNOWHERE);
}
