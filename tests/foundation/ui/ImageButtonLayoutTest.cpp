/*
 * Checks the pure rules behind picture buttons: tiling the middle piece across a width, and
 * composing normal and hover faces from left, middle and right pictures. It also covers sizing a
 * button from those pictures and finding the opaque runs that shape its outline and its glyph.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/ImageButtonLayout.h"

using namespace kv::ui;
using uitest::Box;
using uitest::Sz;

namespace {

// Maps the characters of the test pictures to pixels: M is magenta, W is white and anything else
// an opaque blue.
Rgb FaceColour(char c) {
    switch (c) {
    case 'M': return {255, 0, 255};
    case 'W': return {255, 255, 255};
    default: return {40, 80, 160};
    }
}

std::vector<std::array<long, 4>> Boxes(const std::vector<RECT>& rs) {
    std::vector<std::array<long, 4>> out;
    for (const RECT& r : rs) out.push_back(Box(r));
    return out;
}

// Left, middle and right pieces; the middle is 7 pixels wide and all three are 25 tall.
const FacePictures kBig{{5, 25}, {7, 25}, {5, 25}};

} // namespace

TEST(ImageButtonLayout, MiddlePieceRepeatsAcrossTheWidth) {
    auto xs = MiddleTileOffsets(100, 7);
    ASSERT_EQ(xs.size(), 15u);   // ceil(100 / 7), the last one cut off
    EXPECT_EQ(xs.front(), 0);
    // The last tile starts at 14 × 7 = 98, so only 2 of its 7 pixels fit.
    EXPECT_EQ(xs.back(), 98);
    EXPECT_EQ(MiddleTileOffsets(21, 7).size(), 3u);
    EXPECT_TRUE(MiddleTileOffsets(100, 0).empty());   // a picture that failed to load
    EXPECT_TRUE(MiddleTileOffsets(0, 7).empty());
}

TEST(ImageButtonLayout, FacesPutTheCapsOverTheMiddle) {
    // The normal face lists the 15 middle tiles first, then the left cap at 0 and the right cap at
    // 100 - 5 = 95, so the caps are drawn over the tiles.
    auto faces = ComposeButtonFaces(100, kBig, FacePictures{{5, 25}, {}, {5, 25}});
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->normal.size(), 17u);
    EXPECT_EQ(faces->normal[14].piece, FacePiece::Middle);
    EXPECT_EQ(faces->normal[14].x, 98);
    EXPECT_EQ(faces->normal[15].piece, FacePiece::Left);
    EXPECT_EQ(faces->normal[15].x, 0);
    EXPECT_EQ(faces->normal[16].piece, FacePiece::Right);
    EXPECT_EQ(faces->normal[16].x, 95);
    // The hover middle is repeated only when it is loaded.
    ASSERT_EQ(faces->hover.size(), 2u);
    EXPECT_EQ(faces->hover[0].piece, FacePiece::Left);

    // With no middle in the normal set, no faces are composed at all.
    EXPECT_FALSE(ComposeButtonFaces(100, FacePictures{{5, 25}, {}, {5, 25}}, kBig));
}

TEST(ImageButtonLayout, HeightFollowsTheMiddlePicture) {
    FacePictures inside{{4, 22}, {6, 22}, {4, 22}};
    EXPECT_EQ(PictureButtonHeight(30, inside), 22);
    EXPECT_EQ(PictureButtonHeight(30, FacePictures{}), 30);
    EXPECT_EQ(Sz(OwnPictureButtonSize({120, 30}, inside)), (std::array<long, 2>{120, 22}));
    // Without a right cap the size falls to the middle picture's own 6 by 22. With no pictures,
    // the given size stays.
    EXPECT_EQ(Sz(OwnPictureButtonSize({120, 30}, FacePictures{{4, 22}, {6, 22}, {}})), (std::array<long, 2>{6, 22}));
    EXPECT_EQ(Sz(OwnPictureButtonSize({120, 30}, FacePictures{})), (std::array<long, 2>{120, 30}));
}

TEST(ImageButtonLayout, OutlineKeyIsMagentaAndNearShades) {
    struct Case { Rgb c; bool key; };
    // Key colours have red and blue of at least 200 and green of at most 50; a red of 199, a green
    // of 51 or a blue of 199 misses.
    const Case cases[] = {{{255, 0, 255}, true},  {{200, 50, 200}, true},   {{230, 20, 255}, true},
                          {{199, 0, 255}, false}, {{255, 51, 255}, false},  {{255, 0, 199}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b));
        EXPECT_EQ(IsOutlineKey(c.c), c.key);
    }
}

TEST(ImageButtonLayout, OutlineRunsSkipKeyPixels) {
    auto face = uitest::PixelsFrom({"MxxxM", "xxxxx", "MMMMM", "xMxMx"}, &FaceColour);
    // Each row gives one rectangle per run of non-key pixels, and a row of key pixels gives none.
    // An empty view gives the whole button.
    EXPECT_EQ(Boxes(ButtonOutline(face.View(), {5, 4})),
              (std::vector<std::array<long, 4>>{{1, 0, 4, 1}, {0, 1, 5, 2}, {0, 3, 1, 4}, {2, 3, 3, 4}, {4, 3, 5, 4}}));
    EXPECT_EQ(Boxes(ButtonOutline(PixelView(), {85, 25})), (std::vector<std::array<long, 4>>{{0, 0, 85, 25}}));
}

TEST(ImageButtonLayout, GlyphWhiteIsTransparent) {
    auto strip = uitest::PixelsFrom({"WxWxxW", "xWWWWx"}, &FaceColour);
    // The second image of a strip of two.
    PixelView second = strip.View().Sub(RECT{3, 0, 6, 2});
    EXPECT_EQ(Boxes(GlyphOpaqueRuns(second)), (std::vector<std::array<long, 4>>{{0, 0, 2, 1}, {2, 1, 3, 2}}));
    EXPECT_FALSE(IsGlyphPixelOpaque({255, 255, 255}));
    EXPECT_TRUE(IsGlyphPixelOpaque({255, 255, 254}));
}
