#pragma once
// A speed button that draws nothing but its glyph and caption, so the
// window's background picture shows all around them in every state. The
// flat colours are kept for layouts that set them; they draw nothing.
#include "ui/SpeedButton.h"

namespace kv::ui {

class TRoundedFlatSpeedButton : public TSpeedButtonBase<TGraphicControl> {
public:
    explicit TRoundedFlatSpeedButton(TComponent* owner);

    struct TFlatColors {
        TColor focused = 0xE1EAEB, down = 0xC5D6D9, border = 0x8396A0, highLight = 0xFFFFFF, shadow = 0x000000;
    };
    TFlatColors Colors;
    int Feather = 10;   // kept for layouts; nothing reads it

    void Paint(TCanvas& canvas) override;

    static TControl* HoverButton();
    static bool HoverTimerRunning();
};

} // namespace kv::ui
