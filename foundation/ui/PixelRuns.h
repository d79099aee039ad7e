#pragma once
// Pixel runs of 24-bit pictures: window regions, button outlines and glyph
// transparency all work on horizontal runs of pixels, one rectangle per run.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::ui {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Row stride of a 24-bit DIB: three bytes per pixel, padded to four bytes.
constexpr int Bgr24Stride(int width) { return (width * 3 + 3) & ~3; }

// Read-only view of 24-bit pixels laid out as a DIB holds them (blue, green,
// red per pixel). A bottom-up DIB stores its last row first.
class PixelView {
public:
    PixelView() = default;
    PixelView(const std::uint8_t* bits, int width, int height, int stride, bool bottomUp)
        : bits_(bits), width_(width), height_(height), stride_(stride), bottomUp_(bottomUp) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return !bits_ || width_ <= 0 || height_ <= 0; }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = Row(y) + x * 3;
        return {p[2], p[1], p[0]};
    }
    // The part of the picture inside r (clipped), with its own (0, 0).
    PixelView Sub(const RECT& r) const;

private:
    const std::uint8_t* Row(int y) const { return bits_ + static_cast<std::ptrdiff_t>(bottomUp_ ? height_ - 1 - y : y) * stride_; }

    const std::uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0;
    bool bottomUp_ = false;
};

// An owned top-down 24-bit picture, for composing masks off screen.
class Bgr24Pixels {
public:
    Bgr24Pixels(int width, int height, Rgb fill = {});
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Set(int x, int y, Rgb c);
    // Copies src with its top-left corner at (x, y); parts outside are cut off.
    void Draw(const PixelView& src, int x, int y);
    PixelView View() const { return {bits_.data(), width_, height_, Bgr24Stride(width_), false}; }

private:
    int width_, height_;
    std::vector<std::uint8_t> bits_;
};

using PixelTest = bool (*)(Rgb);

// Walks every row from x = 0 in maximal runs of pixels on the same side of
// the test; each run of pixels the test accepts gives the rectangle
// (start, y, end + 1, y + 1). Neighbouring accepted pixels always share one
// run, so the rectangles are as few as one row allows.
std::vector<RECT> AcceptedRuns(const PixelView& pixels, PixelTest accept);

} // namespace kv::ui
