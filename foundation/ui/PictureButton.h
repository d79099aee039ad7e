#pragma once
// The picture button: a window whose face is composed from three pictures (a
// left cap, a middle piece repeated across the width, a right cap), with a
// second look while the mouse is over it or it has the focus, an outline cut
// from the face by the magenta key, a glyph and a centred caption. Where its
// pictures come from is the subclass's: a shared picture set or its own.
#include <optional>
#include <string>
#include <vector>

#include "ui/ImageButtonLayout.h"
#include "ui/ReentryGuard.h"
#include "ui/SpeedButton.h"

namespace kv::ui {

// The six pictures of a button look, in this order.
enum TqePictureIndex {
    qeNormalLeft,
    qeNormalMiddle,
    qeNormalRight,
    qeHoverLeft,
    qeHoverMiddle,
    qeHoverRight,
    qePictureCount,
};

// Loads a face picture; one that cannot be loaded keeps what it held.
void LoadFacePicture(TBitmap& picture, const std::wstring& path);

class TqePictureButton : public TSpeedButtonBase<TCustomControl> {
public:
    TqePictureButton(TComponent* owner, TClassHover& hover);

    // Height (and for some buttons width) from the pictures, then faces,
    // outline and a repaint.
    void Refresh();
    void SetBounds(int left, int top, int width, int height) override;

    const TBitmap& NormalFace() const { return normalFace_; }
    const TBitmap& HoverFace() const { return hoverFace_; }
    // The outline: key pixels of the normal face lie outside the button.
    bool HitTest(int x, int y) const override;

    void Paint(TCanvas& canvas) override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    // The picture of that index; nullptr or empty when there is none.
    virtual const TBitmap* Picture(int index) const = 0;
    // Whether there are pictures at all (a button without a set has none).
    virtual bool HasPictures() const = 0;
    // The size a requested size becomes under the pictures.
    virtual SIZE FittedSize(SIZE requested) const;
    virtual GlyphKey GlyphTransparency() const = 0;

    void BuildImages();
    void BuildRegion();
    FacePictures Sizes(bool hover) const;

    void HandleCreated() override;
    void BoundsChanged(bool resized) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    UINT DialogCode() const override;
    void TakeFocusOnPress() override;

private:
    void Rebuild();
    void ApplyRegion();

    TBitmap normalFace_, hoverFace_;
    std::optional<std::vector<RECT>> outline_;   // none until first built: the whole window
    ReentryGuard settingBounds_;   // SetBounds rebuilds once, after the move
};

} // namespace kv::ui
