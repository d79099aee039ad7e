#pragma once
// Geometry of a flat form: where the ten skin pictures go for a form size,
// the title bar's label and buttons, which mask pixels the window keeps, and
// which points drag the form.
#include <windows.h>

#include <array>
#include <vector>

#include "ui/PixelRuns.h"

namespace kv::ui {

// The ten skin pictures, in the order the skin system loads them.
enum class SkinPiece { TopLeft, TopRight, BottomLeft, BottomRight, TopLeftMask, TopRightMask, Left, Top, Right, Bottom };
inline constexpr int kSkinPieceCount = 10;

// Resource name of a skin picture ("TopLeft", "TopLeftMask", ...).
const wchar_t* SkinResourceName(SkinPiece piece);

// Sizes of the loaded skin pictures; a picture that failed to load is 0 x 0.
struct SkinSizes {
    std::array<SIZE, kSkinPieceCount> size{};
    SIZE operator[](SkinPiece p) const { return size[static_cast<int>(p)]; }
    SIZE& operator[](SkinPiece p) { return size[static_cast<int>(p)]; }
    static SkinSizes Shipped();   // the art built into both programs
};

struct SkinDraw {
    SkinPiece piece;
    POINT at;
};

// The eight frame pictures, in drawing order, for a form of the given size.
// Each is drawn once at its own size; later ones cover earlier ones.
std::array<SkinDraw, 8> SkinFrameDraws(const SkinSizes& sizes, SIZE form);
// The two corner masks, drawn over a white picture of the form's size.
std::array<SkinDraw, 2> SkinMaskDraws(const SkinSizes& sizes, SIZE form);

// Colour classes of a region mask pixel, tested in this order.
enum class MaskClass { White, Red, Blue, Green, Black };
MaskClass ClassifyMaskPixel(Rgb c);
bool MaskPixelInside(Rgb c);   // white and red pixels belong to the window
// Rectangles of the window region for a composed mask picture.
std::vector<RECT> MaskRegionRuns(const PixelView& mask);

// Title bar layout.
inline constexpr int kDefaultTitleBarHeight = 25;   // height of the shipped Top picture
inline constexpr int kTitleBarHeightBeforeSkin = 37;
inline constexpr int kTitleButtonWidth = 22;
inline constexpr int kTitleButtonHeight = 19;       // until the picture says otherwise
inline constexpr int kTitleButtonTop = 5;
inline constexpr int kCloseButtonRightOffset = 36;  // left = form width - offset
inline constexpr int kHelpButtonRightOffset = 62;

struct TitleGeometry {
    RECT caption;   // the title label
    RECT close;
    RECT help;
};
// Title label and buttons of a form of the given width; a button height of 0
// or less (no picture) keeps the designed height.
TitleGeometry FlatTitleGeometry(int formWidth, int titleBarHeight, int closeHeight = 0, int helpHeight = 0);

// What a point of the client area means to WM_NCHITTEST.
enum class TitleHit { Client, Caption, TitleButton };
// y <= title bar height drags the form unless the point lies on a title
// button, whose rectangle counts its right and bottom edges too (the hidden
// help button's area included).
TitleHit ClassifyTitlePoint(POINT client, int titleBarHeight, const RECT& close, const RECT& help);
// The final answer: only an HTCLIENT default answer can become HTCAPTION.
LRESULT FlatFormNcHitTest(LRESULT defaultAnswer, POINT client, int titleBarHeight, const RECT& close,
                          const RECT& help);

} // namespace kv::ui
