/*
 * A popup hint window that sizes itself to its text with a screen-DC measurement, keeps itself on
 * the monitor of the given point, shows without activation and paints the text inset by a few
 * pixels.
 */
#include "ui/Hint.h"

#include <algorithm>

#include "ui/Text.h"

namespace kv::ui {

THintWindow::THintWindow() : TCustomControl(nullptr) {
    SetVisible(false);
    SetColor(clInfoBk);
    Font().SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.style = WS_POPUP | WS_BORDER;
    params.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

void THintWindow::ActivateHint(POINT screen, const std::wstring& text) {
    SetText(text);
    TCanvas canvas(ScreenDc());
    canvas.SetFont(Font());
    TTextOptions options;
    options.accelerators = false;
    SIZE s = MeasureText(canvas, text, options);
    // Padding of 8 and 4 leaves room for Paint's 3 and 1 pixel insets and the border.
    int w = s.cx + 8, h = s.cy + 4;
    // Keep the hint on the screen the point is on.
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO mi{sizeof(mi)};
    if (::GetMonitorInfoW(::MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
    // The upper bound is held at work.left or more, so a hint wider than the work area still gets
    // a valid clamp range.
    int x = std::clamp<int>(screen.x, work.left, std::max<int>(work.left, work.right - w));
    int y = screen.y;
    // Near the bottom it moves above the point: bottom 1040, h 20, y 1030 gives 1050, past 1040,
    // so y becomes 1030 - 20 - 24 = 986.
    if (y + h > work.bottom) y = std::max<int>(work.top, screen.y - h - 24);
    SetBounds(x, y, w, h);
    HWND hwnd = Handle();
    ::SetWindowPos(hwnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
}

void THintWindow::ReleaseHint() {
    // Does nothing when HandleIfAllocated gives no window.
    if (HWND hwnd = HandleIfAllocated()) ::ShowWindow(hwnd, SW_HIDE);
}

void THintWindow::Paint(TCanvas& canvas) {
    RECT r = ClientRect();
    r.left += 3;
    r.top += 1;
    TTextOptions options;
    options.accelerators = false;
    DrawTextLines(canvas, r, Text(), options);
}

} // namespace kv::ui
