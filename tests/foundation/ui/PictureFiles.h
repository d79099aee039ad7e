#pragma once
// Small .bmp files for picture-set and picture-button tests: 24-bit, each
// pixel's colour chosen by a function of its position.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/TestSupport.h"
#include "ui/Graphics.h"

namespace uitest {

using PixelFn = std::function<COLORREF(int x, int y)>;

inline std::string BmpBytes(int w, int h, const PixelFn& colour) {
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;   // bottom-up, as most files are
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
    std::string out(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.append(reinterpret_cast<const char*>(&ih), sizeof ih);
    for (int y = h - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < w; ++x) {
            COLORREF c = colour(x, y);
            row[x * 3 + 0] = static_cast<char>(GetBValue(c));
            row[x * 3 + 1] = static_cast<char>(GetGValue(c));
            row[x * 3 + 2] = static_cast<char>(GetRValue(c));
        }
        out += row;
    }
    return out;
}

inline std::wstring WriteBmp(const kvtest::ScratchDir& dir, const std::wstring& name, int w, int h,
                             const PixelFn& colour) {
    return dir.write(name, BmpBytes(w, h, colour));
}

inline PixelFn Solid(COLORREF c) {
    return [c](int, int) { return c; };
}

// A picture of one colour, made in memory.
inline kv::ui::TBitmap SolidBitmap(int w, int h, COLORREF c) {
    kv::ui::TBitmap bmp(w, h);
    bmp.Fill(c);
    return bmp;
}

} // namespace uitest
