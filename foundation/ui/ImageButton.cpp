/*
 * Builds the picture button that owns its six paths and pictures. Every instance registers with
 * one hover tracker shared by this class, which the static queries read.
 */
#include "ui/ImageButton.h"

namespace kv::ui {

namespace {
TClassHover& Hover() {
    // The function-local static is built on the first call, so every TqeImageButton gets the same
    // tracker.
    static TClassHover hover(75);
    return hover;
}
} // namespace

TqeImageButton::TqeImageButton(TComponent* owner) : TqePictureButton(owner, Hover()) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 22);
}

TControl* TqeImageButton::HoverButton() { return dynamic_cast<TControl*>(Hover().Current()); }
bool TqeImageButton::HoverTimerRunning() { return Hover().TimerRunning(); }

void TqeImageButton::SetImagePath(int index, std::wstring path) {
    // at() throws for a bad index before anything is stored, which guards the unchecked pictures_
    // access that follows.
    auto& slot = paths_.at(static_cast<size_t>(index));
    slot = std::move(path);
    LoadFacePicture(pictures_[static_cast<size_t>(index)], slot);
    Refresh();
}

} // namespace kv::ui
