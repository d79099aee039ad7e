#pragma once
// The picture button that holds its own six pictures instead of a set. Its
// glyph's transparent colour is the glyph's bottom-left pixel, it is a tab
// stop, and its hover timer is its own class's.
#include <array>
#include <string>

#include "ui/PictureButton.h"

namespace kv::ui {

class TqeImageButton : public TqePictureButton {
public:
    explicit TqeImageButton(TComponent* owner);

    const std::wstring& ImagePath(int index) const { return paths_.at(static_cast<size_t>(index)); }
    // Stores the path, loads the picture (a failure keeps what it held), then
    // refreshes the button.
    void SetImagePath(int index, std::wstring path);

    static TControl* HoverButton();
    static bool HoverTimerRunning();

protected:
    const TBitmap* Picture(int index) const override { return &pictures_.at(static_cast<size_t>(index)); }
    bool HasPictures() const override { return true; }
    // The width becomes the middle picture's when a cap is missing.
    SIZE FittedSize(SIZE requested) const override { return OwnPictureButtonSize(requested, Sizes(false)); }
    GlyphKey GlyphTransparency() const override { return GlyphKey::BottomLeft; }

private:
    std::array<std::wstring, qePictureCount> paths_;
    std::array<TBitmap, qePictureCount> pictures_;
};

} // namespace kv::ui
