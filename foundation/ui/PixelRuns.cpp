/*
 * Implements clipped sub-views, an owned top-down pixel buffer, and the run scan that turns
 * accepted pixels into one-row rectangles.
 */
#include "ui/PixelRuns.h"

#include <algorithm>

namespace kv::ui {

PixelView PixelView::Sub(const RECT& r) const {
    // The clamping keeps x0 at most x1 and x1 at most the width. For example, r.left -5 and
    // r.right 500 on a width of 100 give x0 0 and x1 100.
    int x0 = std::clamp<int>(r.left, 0, width_), x1 = std::clamp<int>(r.right, x0, width_);
    int y0 = std::clamp<int>(r.top, 0, height_), y1 = std::clamp<int>(r.bottom, y0, height_);
    if (Empty() || x1 == x0 || y1 == y0) return {};
    int h = y1 - y0;
    // A bottom-up picture keeps the sub-picture's last row lowest in memory too.
    int firstRow = bottomUp_ ? height_ - y0 - h : y0;
    return {bits_ + static_cast<std::ptrdiff_t>(firstRow) * stride_ + x0 * 3, x1 - x0, h, stride_, bottomUp_};
}

Bgr24Pixels::Bgr24Pixels(int width, int height, Rgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      bits_(static_cast<size_t>(Bgr24Stride(width_)) * static_cast<size_t>(height_), 0) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Set(x, y, fill);
}

void Bgr24Pixels::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = bits_.data() + static_cast<size_t>(y) * Bgr24Stride(width_) + static_cast<size_t>(x) * 3;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

void Bgr24Pixels::Draw(const PixelView& src, int x, int y) {
    if (src.Empty()) return;
    // Only source rows and columns that land inside are copied. For example, x -3 skips the first
    // 3 source columns.
    int x0 = std::max(0, -x), y0 = std::max(0, -y);
    int x1 = std::min(src.Width(), width_ - x), y1 = std::min(src.Height(), height_ - y);
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) Set(x + sx, y + sy, src.At(sx, sy));
}

std::vector<RECT> AcceptedRuns(const PixelView& pixels, PixelTest accept) {
    std::vector<RECT> runs;
    if (pixels.Empty()) return runs;
    for (int y = 0; y < pixels.Height(); ++y) {
        int x = 0;
        while (x < pixels.Width()) {
            bool inside = accept(pixels.At(x, y));
            int end = x;
            while (end + 1 < pixels.Width() && accept(pixels.At(end + 1, y)) == inside) ++end;
            if (inside) runs.push_back(RECT{x, y, end + 1, y + 1});
            x = end + 1;
        }
    }
    return runs;
}

} // namespace kv::ui
