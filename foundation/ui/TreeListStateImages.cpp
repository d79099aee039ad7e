/*
 * Paints every combination of check box and safety picture into one strip of 16-pixel halves,
 * turns the strip into a masked image list, and maps a row's check and safety to its state-image
 * value in that list. TreeListStateValue and BuildTreeListStateImages must be given the same two
 * flags. The value counts images in the order the strip is drawn, with the check mark outer and
 * the safety inner. Image 0 (neither) stays blank, so that value 0 can mean no picture.
 */
#include "ui/TreeListStateImages.h"

namespace kv {
namespace {

// The strip always holds kChecks times kSafeties images, so c * kSafeties + s always falls inside
// it, whichever flags are off.
constexpr int kChecks = 3;    // none, unchecked, checked
constexpr int kSafeties = 4;  // none, safe, warning, critical
// The colour painted under every picture; ImageList_AddMasked turns it transparent, so the row's
// background shows around the shapes.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Selects a pen and a brush for the scope of one shape.
class PenAndBrush {
public:
    PenAndBrush(HDC dc, COLORREF pen, COLORREF brush)
        : pen_(::CreatePen(PS_SOLID, 1, pen)), brush_(::CreateSolidBrush(brush)), selectPen_(dc, pen_.get()),
          selectBrush_(dc, brush_.get()) {}
private:
    ui::UniquePen pen_;
    ui::UniqueBrush brush_;
    ui::SelectGuard selectPen_, selectBrush_;   // put back before the pen and brush go
};

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color) {
    RECT rc{l, t, r, b};
    ui::UniqueBrush brush(::CreateSolidBrush(color));
    ::FillRect(dc, &rc, brush.get());
}

// A tick as three one-pixel strokes, one below the other.
void Tick(HDC dc, int x, int y, COLORREF color) {
    PenAndBrush pb(dc, color, color);
    for (int dy = 0; dy < 3; ++dy) {
        // Each stroke runs down two pixels, then up five. The three copies, one pixel apart, make
        // the tick three pixels thick: with x 3 and y 4 the top stroke runs (3,6), (5,8), (10,3).
        POINT pts[] = {{x, y + 2 + dy}, {x + 2, y + 4 + dy}, {x + 7, y - 1 + dy}};
        ::Polyline(dc, pts, 3);
    }
}

void DrawCheckBox(HDC dc, int x, bool checked) {
    {
        // Scoped so the frame's pen and brush are put back and freed before the tick selects its
        // own.
        PenAndBrush pb(dc, RGB(72, 90, 120), RGB(255, 255, 255));
        ::Rectangle(dc, x + 1, 1, x + 14, 14);
    }
    if (checked) Tick(dc, x + 3, 4, RGB(2, 76, 150));
}

void DrawSafety(HDC dc, int x, TreeListSafety safety) {
    const COLORREF white = RGB(255, 255, 255);
    switch (safety) {
    case TreeListSafety::Safe: {
        { PenAndBrush pb(dc, RGB(22, 110, 45), RGB(46, 160, 70)); ::Ellipse(dc, x + 1, 1, x + 15, 15); }
        Tick(dc, x + 4, 5, white);
        break;
    }
    case TreeListSafety::Warning: {
        { PenAndBrush pb(dc, RGB(160, 110, 0), RGB(250, 195, 30));
          POINT tri[] = {{x + 7, 1}, {x + 8, 1}, {x + 15, 14}, {x + 0, 14}};
          ::Polygon(dc, tri, 4); }
        Fill(dc, x + 7, 5, x + 9, 10, RGB(40, 30, 0));
        Fill(dc, x + 7, 11, x + 9, 13, RGB(40, 30, 0));
        break;
    }
    case TreeListSafety::Critical: {
        { PenAndBrush pb(dc, RGB(130, 20, 20), RGB(205, 40, 40)); ::Ellipse(dc, x + 1, 1, x + 15, 15); }
        // Two crossing strokes, drawn twice and shifted one pixel sideways, give a white cross two
        // pixels wide over the red disc.
        PenAndBrush pb(dc, white, white);
        for (int d = 0; d < 2; ++d) {
            ::MoveToEx(dc, x + 4 + d, 4, nullptr); ::LineTo(dc, x + 11 + d, 11);
            ::MoveToEx(dc, x + 11 - d, 4, nullptr); ::LineTo(dc, x + 4 - d, 11);
        }
        break;
    }
    case TreeListSafety::None: break;
    }
}

} // namespace

int TreeListStateValue(bool checkBoxes, bool safetyPictures, TreeListCheck check, TreeListSafety safety) noexcept {
    // A feature that is off counts as 0, so only the images of the used features are ever named.
    const int c = checkBoxes ? static_cast<int>(check) : 0;
    const int s = safetyPictures ? static_cast<int>(safety) : 0;
    const int combo = c * kSafeties + s;
    // Checked (2) with Warning (2) gives combo 2 * 4 + 2 = 10 and value 11, which the list reads
    // as image 10. Unchecked with no safety gives combo 4, value 5.
    return combo == 0 ? 0 : combo + 1;
}

ui::UniqueImageList BuildTreeListStateImages(bool checkBoxes, bool safetyPictures) {
    // Each image has one 16-pixel half per feature in use: 32 wide with both features, 16 with
    // one.
    const int halves = (checkBoxes ? 1 : 0) + (safetyPictures ? 1 : 0);
    if (halves == 0) return {};
    const int w = halves * kStatePictureSize, h = kStatePictureSize;
    const int count = kChecks * kSafeties;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w * count;
    // A negative height makes the DIB run top-down, so y grows downward as the drawing code
    // assumes.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ui::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    ui::UniqueBitmap strip(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !strip) return {};
    {
        // The strip leaves the memory DC at the end of this scope, before the image list copies
        // it.
        ui::SelectGuard select(dc.get(), strip.get());
        Fill(dc.get(), 0, 0, w * count, h, kKey);
        for (int c = 0; c < kChecks; ++c) {
            for (int s = 0; s < kSafeties; ++s) {
                const int x = (c * kSafeties + s) * w;
                if (checkBoxes && c != 0) DrawCheckBox(dc.get(), x, c == 2);
                // The safety half sits right of the check box when both are shown.
                if (safetyPictures) DrawSafety(dc.get(), x + (checkBoxes ? kStatePictureSize : 0), static_cast<TreeListSafety>(s));
            }
        }
        ::GdiFlush();
    }
    ui::UniqueImageList list(::ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, count, 0));
    // A failure at either step yields a null list, as when neither feature is used.
    if (!list || ::ImageList_AddMasked(list.get(), strip.get(), kKey) < 0) return {};
    return list;
}

} // namespace kv
