/*
 * Works out a picture button's face and size from picture sizes alone, without drawing. Faces come
 * out as lists of (piece, x) in drawing order. The outline and the glyph runs both come from
 * AcceptedRuns with a per-pixel test.
 */
#include "ui/ImageButtonLayout.h"

namespace kv::ui {

std::vector<int> MiddleTileOffsets(int buttonWidth, int middleWidth) {
    std::vector<int> xs;
    if (middleWidth <= 0 || buttonWidth <= 0) return xs;
    // Example: a width of 75 and a middle of 20 give x = 0, 20, 40, 60, that is four copies, the
    // last one running past 75 to 80 and cut there.
    for (int x = 0; x < buttonWidth; x += middleWidth) xs.push_back(x);
    return xs;
}

namespace {

std::vector<FaceDraw> ComposeFace(int width, const FacePictures& look) {
    std::vector<FaceDraw> draws;
    // Middle copies go in first so the caps, pushed afterwards, are drawn over them.
    if (PictureLoaded(look.middle))
        for (int x : MiddleTileOffsets(width, look.middle.cx)) draws.push_back({FacePiece::Middle, x});
    if (PictureLoaded(look.left)) draws.push_back({FacePiece::Left, 0});
    // The right cap ends flush with the right edge: a width of 75 and a cap 8 wide give x = 67.
    if (PictureLoaded(look.right)) draws.push_back({FacePiece::Right, width - look.right.cx});
    return draws;
}

} // namespace

std::optional<ButtonFaces> ComposeButtonFaces(int buttonWidth, const FacePictures& normal,
                                              const FacePictures& hover) {
    // Only the normal middle is required; a hover look with nothing loaded yields an empty hover
    // list.
    if (!PictureLoaded(normal.middle)) return std::nullopt;
    return ButtonFaces{ComposeFace(buttonWidth, normal), ComposeFace(buttonWidth, hover)};
}

int PictureButtonHeight(int requestedHeight, const FacePictures& normal) {
    return PictureLoaded(normal.middle) ? normal.middle.cy : requestedHeight;
}

SIZE OwnPictureButtonSize(SIZE requested, const FacePictures& normal) {
    SIZE s{requested.cx, PictureButtonHeight(requested.cy, normal)};
    // One missing cap is enough to shrink the width to a single middle copy: for example 75
    // requested with a middle 20 wide gives 20.
    if (PictureLoaded(normal.middle) && (!PictureLoaded(normal.left) || !PictureLoaded(normal.right)))
        s.cx = normal.middle.cx;
    return s;
}

bool IsOutlineKey(Rgb c) { return c.r >= 200 && c.g <= 50 && c.b >= 200; }

namespace {
// AcceptedRuns keeps the pixels its test accepts, so the outline test is the key test inverted.
bool NotOutlineKey(Rgb c) { return !IsOutlineKey(c); }
} // namespace

std::vector<RECT> ButtonOutline(const PixelView& normalFace, SIZE button) {
    if (normalFace.Empty()) return {RECT{0, 0, button.cx, button.cy}};
    return AcceptedRuns(normalFace, &NotOutlineKey);
}

bool IsGlyphPixelOpaque(Rgb c) { return !(c.r == 255 && c.g == 255 && c.b == 255); }

std::vector<RECT> GlyphOpaqueRuns(const PixelView& glyphImage) { return AcceptedRuns(glyphImage, &IsGlyphPixelOpaque); }

} // namespace kv::ui
