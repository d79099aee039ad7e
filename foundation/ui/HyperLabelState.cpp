#include "ui/HyperLabelState.h"

namespace kv::ui {

COLORREF HyperLabelState::MouseEnter(COLORREF currentFontColour) {
    // A repeated enter must not take the hover colour for the label's own.
    if (!inside_) remembered_ = currentFontColour;
    inside_ = true;
    return held_ ? pressedColour : hyperColour;
}

COLORREF HyperLabelState::MouseLeave() {
    inside_ = false;
    return remembered_;
}

COLORREF HyperLabelState::MouseDown() {
    held_ = true;
    return pressedColour;
}

HyperLabelState::Release HyperLabelState::MouseUp(bool hasUrl) {
    held_ = false;
    return {inside_ ? hyperColour : remembered_, inside_ && hasUrl};
}

} // namespace kv::ui
