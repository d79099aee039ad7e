/*
 * Makes a label act as a link. Each mouse event goes to a HyperLabelState, which returns the font
 * colour to show. A left-button release over the label with a URL set opens that URL through the
 * shell. The label's own colour is recorded on entering, so leaving restores it.
 */
#include "ui/HyperLabel.h"

#include <shellapi.h>

namespace kv::ui {

// The state and the font start with the same colour, so the colour the state remembers matches
// what the label shows.
THyperLabel::THyperLabel(TComponent* owner) : TLabel(owner), state_(HyperLabelState::kNavy) {
    Font().SetColor(HyperLabelState::kNavy);
    SetCursor(crHandPoint);
}

void THyperLabel::MouseEnter() {
    Font().SetColor(state_.MouseEnter(ColorToRGB(Font().Color())));
    TLabel::MouseEnter();
}

void THyperLabel::MouseLeave() {
    Font().SetColor(state_.MouseLeave());
    TLabel::MouseLeave();
}

void THyperLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the left button changes the colour and the held flag, so other buttons never show the
    // pressed colour.
    if (button == mbLeft) Font().SetColor(state_.MouseDown());
    TLabel::MouseDown(button, shift, x, y);
}

void THyperLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        auto release = state_.MouseUp(!url_.empty());
        Font().SetColor(release.colour);
        if (release.openUrl) OpenURL();
    }
    TLabel::MouseUp(button, shift, x, y);
}

void THyperLabel::OpenURL() { ::ShellExecuteW(nullptr, L"open", url_.c_str(), nullptr, nullptr, SW_SHOWNORMAL); }

} // namespace kv::ui
