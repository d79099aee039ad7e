/*
 * Paints the panel and the group box by hand. The panel draws its outer bevel, then a caption
 * inset by 2 pixels and centred vertically. The group box draws a one-pixel frame whose top edge
 * sits at half the caption's height. The frame leaves a gap in that edge where the caption is
 * drawn.
 */
#include "ui/Containers.h"

#include <algorithm>

#include "ui/Text.h"

namespace kv::ui {

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

void TPanel::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    switch (bevelOuter_) {
    case bvNone: break;
    case bvLowered: canvas.Frame3D(r, clBtnShadow, clBtnHighlight); break;
    case bvRaised: canvas.Frame3D(r, clBtnHighlight, clBtnShadow); break;
    case bvFlat: canvas.FrameRect(r, borderColor_); break;
    }
    if (Text().empty()) return;
    TTextOptions o;
    o.alignment = alignment_;
    o.layout = tlCenter;
    ::InflateRect(&r, -2, -2);
    if (!EnabledInTree()) canvas.Font().SetColor(clGrayText);
    DrawTextLines(canvas, r, Text(), o);
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 105); }

void TGroupBox::Paint(TCanvas& canvas) {
    std::wstring caption = Text();
    // With no caption, the height of "Xy" still sets the top line, so the frame sits at the same
    // height either way.
    SIZE text{0, canvas.TextHeight(L"Xy")};
    if (!caption.empty()) {
        TTextOptions o;
        text = MeasureText(canvas, caption, o);
    }
    int top = text.cy / 2;
    int w = Width(), h = Height();
    // The frame, with a gap in the top edge where the caption stands.
    canvas.SetPenColor(borderColor_);
    // The pen goes left along the top edge from x 8, then down, right and up, and back along the
    // top edge to the end of the gap.
    canvas.MoveTo(8, top);
    canvas.LineTo(0, top);
    canvas.LineTo(0, h - 1);
    canvas.LineTo(w - 1, h - 1);
    canvas.LineTo(w - 1, top);
    // Example: a caption 40 pixels wide gives a gap end of 52. The text runs from 10 to 50,
    // leaving 2 pixels clear on each side.
    int gapEnd = caption.empty() ? 8 : 8 + text.cx + 4;
    // The gap end is capped at the right edge, so a long caption does not draw the line past the
    // box.
    canvas.LineTo(std::min(gapEnd, w - 1), top);
    if (caption.empty()) return;
    RECT tr{10, 0, 10 + text.cx, text.cy};
    if (!EnabledInTree()) canvas.Font().SetColor(clGrayText);
    TTextOptions o;
    DrawTextLines(canvas, tr, caption, o);
}

} // namespace kv::ui
