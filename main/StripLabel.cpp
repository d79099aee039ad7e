/*
 * Measures text in the label's font on a screen canvas and lets BalancedTwoLines choose where to
 * break it within the label's width.
 */
#include "StripLabel.h"

#include "ui/GraphicControls.h"
#include "ui/Graphics.h"
#include "ui/Text.h"

using namespace kv::ui;

namespace kvn {

std::wstring StripLabelText(const TLabel& label, std::wstring_view text) {
    TCanvas canvas(ScreenDc());
    canvas.SetFont(label.Font());
    return BalancedTwoLines(text, label.Width(), [&](std::wstring_view line) { return canvas.TextWidth(line); });
}

} // namespace kvn
