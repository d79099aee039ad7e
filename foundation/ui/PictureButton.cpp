/*
 * Builds a picture button's two face bitmaps and its window outline from the six pictures a
 * subclass supplies. Any size change leads to Rebuild, whether it comes through SetBounds or
 * through alignment reaching BoundsChanged. Rebuild draws the faces first, then traces the outline
 * from the normal face, then repaints. The outline also decides HitTest, and ApplyRegion hands it
 * to the window whenever a window exists, including at handle creation. Pressing and releasing
 * Space acts as a click, and focus turns the hover look on and off.
 */
#include "ui/PictureButton.h"

#include "ui/Region.h"

namespace kv::ui {

namespace {
PixelView ViewOf(const TBitmap& bmp) {
    if (bmp.Empty()) return {};
    return PixelView(bmp.ScanLine(0), bmp.Width(), bmp.Height(), bmp.Stride(), false);
}

SIZE SizeOf(const TBitmap* bmp) { return bmp && !bmp->Empty() ? SIZE{bmp->Width(), bmp->Height()} : SIZE{0, 0}; }
} // namespace

void LoadFacePicture(TBitmap& picture, const std::wstring& path) {
    TBitmap loaded;
    if (loaded.TryLoadFromFile(path)) picture = std::move(loaded);
}

TqePictureButton::TqePictureButton(TComponent* owner, TClassHover& hover)
    : TSpeedButtonBase<TCustomControl>(owner, hover) {}

// ---- size, faces and outline ---------------------------------------------------------

FacePictures TqePictureButton::Sizes(bool hover) const {
    // first + 1 and first + 2 are the middle and right pictures, following the TqePictureIndex
    // order.
    int first = hover ? qeHoverLeft : qeNormalLeft;
    return FacePictures{SizeOf(Picture(first)), SizeOf(Picture(first + 1)), SizeOf(Picture(first + 2))};
}

SIZE TqePictureButton::FittedSize(SIZE requested) const {
    if (!HasPictures()) return requested;
    // The width stays as requested; only the height is derived from the pictures.
    return SIZE{requested.cx, PictureButtonHeight(requested.cy, Sizes(false))};
}

void TqePictureButton::SetBounds(int left, int top, int width, int height) {
    SIZE fitted = FittedSize(SIZE{width, height});
    {
        // The guard is busy during the base call, so the BoundsChanged that this call triggers
        // skips its own Rebuild.
        auto scope = settingBounds_.TryEnter();
        TSpeedButtonBase<TCustomControl>::SetBounds(left, top, fitted.cx, fitted.cy);
    }
    Rebuild();
}

void TqePictureButton::BoundsChanged(bool resized) {
    TSpeedButtonBase<TCustomControl>::BoundsChanged(resized);
    // Sized by alignment or anchors rather than SetBounds.
    if (resized && !settingBounds_.Busy()) Rebuild();
}

void TqePictureButton::Refresh() { SetBounds(Left(), Top(), Width(), Height()); }

void TqePictureButton::Rebuild() {
    // The order matters because BuildRegion reads the normal face that BuildImages has just drawn.
    BuildImages();
    BuildRegion();
    Invalidate();
}

void TqePictureButton::BuildImages() {
    if (!HasPictures()) return;
    auto faces = ComposeButtonFaces(Width(), Sizes(false), Sizes(true));
    if (!faces) return;
    struct Look {
        TBitmap& face;
        const std::vector<FaceDraw>& draws;
        int first;
    };
    for (const Look& look : {Look{normalFace_, faces->normal, qeNormalLeft}, Look{hoverFace_, faces->hover, qeHoverLeft}}) {
        // A face is resized and filled with the control colour only when its size differs.
        // Otherwise the pictures are drawn over what the face already held.
        if (look.face.Width() != Width() || look.face.Height() != Height()) {
            look.face.SetSize(Width(), Height());
            look.face.Fill(Color());   // a look without pictures stays blank
        }
        if (look.face.Empty()) continue;
        // d.piece is added to the look's first index to pick the left, middle or right picture.
        // Pictures that are missing are skipped.
        for (const FaceDraw& d : look.draws)
            if (const TBitmap* pic = Picture(look.first + static_cast<int>(d.piece)))
                look.face.Canvas().Draw(d.x, 0, *pic);
    }
    ::GdiFlush();
}

void TqePictureButton::BuildRegion() {
    if (!HasPictures()) return;
    outline_ = ButtonOutline(ViewOf(normalFace_), SIZE{Width(), Height()});
    ApplyRegion();
}

void TqePictureButton::ApplyRegion() {
    HWND h = HandleIfAllocated();
    // Without a window or an outline nothing is set. HandleCreated calls this again once a window
    // exists.
    if (!h || !outline_) return;
    std::vector<TPixelRun> runs;
    runs.reserve(outline_->size());
    for (const RECT& r : *outline_) runs.push_back({r.top, r.left, r.right});
    UniqueRegion rgn = RegionFromRuns(runs);
    // The window owns the region once it is set.
    if (rgn && ::SetWindowRgn(h, rgn.get(), TRUE)) rgn.release();
}

void TqePictureButton::HandleCreated() {
    TSpeedButtonBase<TCustomControl>::HandleCreated();
    ApplyRegion();
}

bool TqePictureButton::HitTest(int x, int y) const {
    if (!outline_) return TSpeedButtonBase<TCustomControl>::HitTest(x, y);
    for (const RECT& r : *outline_)
        if (InRect(r, x, y)) return true;
    return false;
}

// ---- painting ------------------------------------------------------------------------

void TqePictureButton::Paint(TCanvas& canvas) {
    const TBitmap& face = MouseInControl() ? hoverFace_ : normalFace_;
    canvas.Draw(0, 0, face);
    PaintGlyphAndCaption(canvas, GlyphTransparency());
}

// ---- focus and keys ------------------------------------------------------------------

LRESULT TqePictureButton::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = TSpeedButtonBase<TCustomControl>::WndProc(msg, wp, lp);
    // The hover look shows the focus.
    if (msg == WM_SETFOCUS) HoverEnter();
    else if (msg == WM_KILLFOCUS) HoverLeave();
    return result;
}

void TqePictureButton::TakeFocusOnPress() {
    if (CanFocus()) SetFocus();
}

UINT TqePictureButton::DialogCode() const {
    return DLGC_BUTTON | (IsDefaultButton() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TqePictureButton::KeyDown(WORD& key, TShiftState shift) {
    if (key != VK_SPACE) {
        TSpeedButtonBase<TCustomControl>::KeyDown(key, shift);   // OnKeyDown: arrows in a row of buttons
        return;
    }
    // A button in a group latches down through SetDown. A lone button only shows as pressed until
    // KeyUp.
    if (GroupIndex() != 0) SetDown(true);
    else state_ = ButtonState::Down;
    Invalidate();
}

void TqePictureButton::KeyUp(WORD& key, TShiftState) {
    if (key != VK_SPACE) return;
    if (GroupIndex() != 0) SetDown(false);
    else state_ = ButtonState::Up;
    // Click fires only when Space is released, after the state has been restored.
    Click();
    Invalidate();
}

} // namespace kv::ui
