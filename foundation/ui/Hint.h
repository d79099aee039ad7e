#pragma once
// The hint window shown when the mouse rests on a control with a hint. A
// program may give the application its own kind (a translucent one, say).
#include <string>

#include "ui/WinControl.h"

namespace kv::ui {

class THintWindow : public TCustomControl {
public:
    THintWindow();
    // Sizes the window to the text and shows it at the screen point without
    // taking the focus.
    virtual void ActivateHint(POINT screen, const std::wstring& text);
    void ReleaseHint();

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint(TCanvas& canvas) override;
};

} // namespace kv::ui
