/*
 * A windowless title-bar button that paints its loaded pictures, keyed on magenta, or, without a
 * normal picture, a drawn face with a cross or a question mark. The mouse handlers keep two flags.
 * pressed_ runs from a left press until release or lost capture, and hover_ gives the lit look.
 * Paint lights the face when either flag is set. SetBounds ties the height to the normal picture,
 * so LoadPictures re-applies the current bounds after loading.
 */
#include "ui/FlatTitleButton.h"

#include <cstring>
#include <iterator>

namespace kv::ui {

namespace {
// Pixels outside a title-button picture's shape.
constexpr TColor kPictureKey = RGBColor(255, 0, 255);

// The fallback face: the title bar's blue, red under the mouse.
constexpr TColor kFaceColor = RGBColor(24, 96, 170), kFaceEdge = RGBColor(104, 156, 212);
constexpr TColor kLitColor = RGBColor(206, 64, 52), kLitEdge = RGBColor(240, 150, 140);

// A question mark two pixels thick, for the help button.
constexpr const char* kQuestionMark[] = {
    " #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  ", "  ##  ",
};
} // namespace

TFlatTitleButton::TFlatTitleButton(TComponent* owner, TitleGlyph fallback)
    : TGraphicControl(owner), fallback_(fallback) {
    // 22 by 19 until a loaded picture sets the height.
    TControl::SetBounds(0, 0, 22, 19);
}

bool TFlatTitleButton::LoadPictures(const std::wstring& normalPath, const std::wstring& hoverPath) {
    bool normalOk = normal_.TryLoadFromFile(normalPath);
    // A failed load is reset to an empty bitmap so that Empty() reports it to Paint and SetBounds.
    if (!normalOk) normal_ = TBitmap();
    bool hoverOk = hoverPicture_.TryLoadFromFile(hoverPath);
    if (!hoverOk) hoverPicture_ = TBitmap();
    // Re-applying the current bounds lets the override take the new picture's height.
    SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
    return normalOk && hoverOk;
}

void TFlatTitleButton::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, normal_.Empty() ? height : normal_.Height());
}

void TFlatTitleButton::Paint(TCanvas& canvas) {
    bool lit = hover_ || pressed_;
    if (normal_.Empty()) {
        PaintFallback(canvas, lit);
        return;
    }
    // When lit with no hover picture, the normal picture is drawn.
    const TBitmap& face = lit && !hoverPicture_.Empty() ? hoverPicture_ : normal_;
    canvas.DrawTransparent(0, 0, face, kPictureKey);
}

void TFlatTitleButton::PaintFallback(TCanvas& canvas, bool lit) {
    const int w = Width(), h = Height();
    // Below 4 pixels the edges and the 1-pixel inset leave no face, so nothing is drawn.
    if (w < 4 || h < 4) return;
    // A face with rounded corners: the corner pixels show the title bar.
    canvas.FillRect(RECT{1, 1, w - 1, h - 1}, lit ? kLitColor : kFaceColor);
    const TColor edge = lit ? kLitEdge : kFaceEdge;
    canvas.FillRect(RECT{1, 0, w - 1, 1}, edge);
    canvas.FillRect(RECT{1, h - 1, w - 1, h}, edge);
    canvas.FillRect(RECT{0, 1, 1, h - 1}, edge);
    canvas.FillRect(RECT{w - 1, 1, w, h - 1}, edge);

    // The centre rounds up: a 22 by 19 button gives cx 11 and cy 10.
    const int cx = (w + 1) / 2, cy = (h + 1) / 2;
    if (fallback_ == TitleGlyph::Close) {
        // Each i draws a 2 by 2 square on each diagonal. For i from -4 to 3 on a 22 by 19 button,
        // the cross covers x 6 to 14 and y 5 to 13.
        for (int i = -4; i <= 3; ++i) {
            canvas.FillRect(RECT{cx + i - 1, cy + i - 1, cx + i + 1, cy + i + 1}, clWhite);
            canvas.FillRect(RECT{cx + i - 1, cy - i - 2, cx + i + 1, cy - i}, clWhite);
        }
        return;
    }
    const int rows = static_cast<int>(std::size(kQuestionMark));
    const int cols = static_cast<int>(std::strlen(kQuestionMark[0]));
    // The 6 by 9 glyph starts half its size before the centre: x0 = cx - 3, y0 = cy - 4, that is 8
    // and 6 on 22 by 19.
    const int x0 = cx - cols / 2, y0 = cy - rows / 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (kQuestionMark[y][x] == '#') canvas.FillRect(MakeRect(x0 + x, y0 + y, 1, 1), clWhite);
}

void TFlatTitleButton::SetHover(bool hover) {
    if (hover == hover_) return;
    hover_ = hover;
    Invalidate();
}

void TFlatTitleButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        // A press lights the button at once, and the light stays while the mouse is held.
        SetHover(true);
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TFlatTitleButton::MouseMove(TShiftState shift, int x, int y) {
    // While held, the light follows the pointer onto and off the button.
    if (pressed_) SetHover(HitTest(x, y));
    TGraphicControl::MouseMove(shift, x, y);
}

void TFlatTitleButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && pressed_) {
        pressed_ = false;
        SetHover(HitTest(x, y));
        // Released off the button, hover_ was already false, so SetHover repaints nothing, yet lit
        // turns off with pressed_; this repaint clears the light.
        Invalidate();
    }
    // Last: the click may hide or free the form.
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TFlatTitleButton::MouseEnter() {
    SetHover(true);
    TGraphicControl::MouseEnter();
}

void TFlatTitleButton::MouseLeave() {
    // During a press, leaving keeps the light; MouseMove and MouseUp decide it.
    if (!pressed_) SetHover(false);
    TGraphicControl::MouseLeave();
}

void TFlatTitleButton::MouseCaptureLost() {
    // Lost capture ends any press and drops the light.
    pressed_ = false;
    SetHover(false);
    TGraphicControl::MouseCaptureLost();
}

} // namespace kv::ui
