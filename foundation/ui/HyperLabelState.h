#pragma once
// Colours of the link label under the mouse, and when a release opens its URL.
#include <windows.h>

namespace kv::ui {

class HyperLabelState {
public:
    static constexpr COLORREF kNavy = 0x800000;   // $BBGGRR
    static constexpr COLORREF kBlue = 0xFF0000;
    static constexpr COLORREF kRed = 0x0000FF;

    explicit HyperLabelState(COLORREF fontColour = kNavy) : remembered_(fontColour) {}

    COLORREF hyperColour = kBlue;     // while the mouse is over the label
    COLORREF pressedColour = kRed;    // while the mouse button is held on it

    // Each returns the font colour to show now.
    COLORREF MouseEnter(COLORREF currentFontColour);
    COLORREF MouseLeave();
    COLORREF MouseDown();
    struct Release {
        COLORREF colour;
        bool openUrl;   // released over the label with a URL set
    };
    Release MouseUp(bool hasUrl);

    bool Inside() const { return inside_; }
    bool Held() const { return held_; }

private:
    COLORREF remembered_;
    bool inside_ = false;
    bool held_ = false;
};

} // namespace kv::ui
