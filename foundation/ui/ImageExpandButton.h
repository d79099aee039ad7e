#pragma once
// Picture sets and the picture button drawn from one. Almost every button of
// both programs is such a button on one of the data module's sets; a set is
// shared by many buttons and refreshes them when told.
#include <array>
#include <string>
#include <vector>

#include "ui/PictureButton.h"

namespace kv::ui {

class TqeImageExpandButton;

class TqeImageList : public TComponent {
public:
    explicit TqeImageList(TComponent* owner = nullptr);
    // Every attached button is detached (the last attached first) and
    // refreshes itself without a set.
    ~TqeImageList() override;

    // Paths by TqePictureIndex: normal left, middle, right, hover left,
    // middle, right.
    const std::wstring& ImagePath(int index) const { return paths_.at(static_cast<size_t>(index)); }
    // Stores the path and loads the picture from it at once; a picture that
    // cannot be loaded keeps what it held. Attached buttons are not refreshed.
    void SetImagePath(int index, std::wstring path);
    // Stores a path as a form layout holds it and loads nothing: layouts keep
    // development-tree paths, which localization rebases (and loads) later.
    void SetLayoutPath(int index, std::wstring path);
    const TBitmap& Picture(int index) const { return pictures_.at(static_cast<size_t>(index)); }

    // The font a button takes when it is attached.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);   // then NotifyButtons

    // Refreshes every attached button, the last attached first.
    void NotifyButtons();
    const std::vector<TqeImageExpandButton*>& Buttons() const { return buttons_; }

private:
    friend class TqeImageExpandButton;

    std::array<std::wstring, qePictureCount> paths_;
    std::array<TBitmap, qePictureCount> pictures_;
    TFont font_;
    std::vector<TqeImageExpandButton*> buttons_;
};

class TqeImageExpandButton : public TqePictureButton {
public:
    explicit TqeImageExpandButton(TComponent* owner);
    ~TqeImageExpandButton() override;   // leaves its set

    TqeImageList* ImageList() const { return set_; }
    // Leaves the old set, joins the new one, takes its font and refreshes.
    void SetImageList(TqeImageList* set);

    // The class's hover state: the button its timer watches, and the timer.
    static TControl* HoverButton();
    static bool HoverTimerRunning();

protected:
    const TBitmap* Picture(int index) const override;
    bool HasPictures() const override { return set_ != nullptr; }
    GlyphKey GlyphTransparency() const override { return GlyphKey::PureWhite; }

private:
    TqeImageList* set_ = nullptr;
};

} // namespace kv::ui
