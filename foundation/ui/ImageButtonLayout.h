#pragma once
// Picture-button faces: a left cap, a middle piece repeated across the width
// and a right cap, for the normal and the hover look; the window outline cut
// from the normal face by its magenta key; glyph pixels copied run by run.
#include <windows.h>

#include <optional>
#include <vector>

#include "ui/PixelRuns.h"

namespace kv::ui {

// Sizes of the three pictures of one look; 0 x 0 means not loaded.
struct FacePictures {
    SIZE left{}, middle{}, right{};
};
constexpr bool PictureLoaded(SIZE s) { return s.cx > 0 && s.cy > 0; }

enum class FacePiece { Left, Middle, Right };
struct FaceDraw {
    FacePiece piece;
    int x;   // every piece is drawn at y = 0 and its own size
};
struct ButtonFaces {
    std::vector<FaceDraw> normal, hover;
};

// x of every copy of a middle piece repeated across the width:
// ceil(width / piece width) copies, the last one cut off at the right edge.
// A piece without width (not loaded) gives none.
std::vector<int> MiddleTileOffsets(int buttonWidth, int middleWidth);

// Both faces of a button; nothing without a loaded normal middle picture
// (the button then shows no face). Caps are drawn over the middle copies.
std::optional<ButtonFaces> ComposeButtonFaces(int buttonWidth, const FacePictures& normal,
                                              const FacePictures& hover);

// The height follows the normal middle picture when it is loaded; the width
// stays as designed.
int PictureButtonHeight(int requestedHeight, const FacePictures& normal);
// The own-picture button: height as above, and the width of the middle
// picture when a cap is missing.
SIZE OwnPictureButtonSize(SIZE requested, const FacePictures& normal);

// Key pixels lie outside the button: red >= 200, green <= 50, blue >= 200.
bool IsOutlineKey(Rgb c);
// Window outline of a button; an empty face gives the full rectangle.
std::vector<RECT> ButtonOutline(const PixelView& normalFace, SIZE button);

// Pure white glyph pixels are transparent; the rest is copied as these runs.
bool IsGlyphPixelOpaque(Rgb c);
std::vector<RECT> GlyphOpaqueRuns(const PixelView& glyphImage);

} // namespace kv::ui
