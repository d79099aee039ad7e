/*
 * Fits link captions into at most two balanced lines, measured in the label's font on a screen DC,
 * and centres a link vertically on a given y.
 */
#include "LinkLabels.h"

#include "ui/GraphicControls.h"
#include "ui/Graphics.h"
#include "ui/Text.h"

using namespace kv::ui;

namespace kvn {

std::wstring TwoLineText(const TLabel& label, std::wstring_view text, int width) {
    TCanvas canvas(ScreenDc());
    canvas.SetFont(label.Font());
    return BalancedTwoLines(text, width, [&](std::wstring_view line) { return canvas.TextWidth(line); });
}

void FitLinkBesidePicture(TLabel& link, int room, int centreY) {
    link.SetCaption(TwoLineText(link, link.Caption(), room));
    link.SetBounds(link.Left(), centreY - link.Height() / 2, link.Width(), link.Height());
}

} // namespace kvn
