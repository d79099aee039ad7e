#pragma once
// A label that takes another colour under the mouse and while pressed, and
// opens its URL when released over it.
#include <string>

#include "ui/GraphicControls.h"
#include "ui/HyperLabelState.h"

namespace kv::ui {

class THyperLabel : public TLabel {
public:
    explicit THyperLabel(TComponent* owner);

    TColor HyperColour() const { return state_.hyperColour; }
    void SetHyperColour(TColor c) { state_.hyperColour = c; }
    TColor PressedColour() const { return state_.pressedColour; }
    void SetPressedColour(TColor c) { state_.pressedColour = c; }
    const std::wstring& URL() const { return url_; }
    void SetURL(std::wstring url) { url_ = std::move(url); }

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    // Opens the URL with the shell's "open" verb.
    virtual void OpenURL();

private:
    HyperLabelState state_;
    std::wstring url_;
};

} // namespace kv::ui
