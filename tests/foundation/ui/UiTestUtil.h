#pragma once
// Comparable, printable forms of Win32 geometry and a font-free text measure.
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>

#include "ui/PixelRuns.h"

namespace uitest {

inline std::array<long, 4> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline std::array<long, 2> Pt(POINT p) { return {p.x, p.y}; }
inline std::array<long, 2> Sz(SIZE s) { return {s.cx, s.cy}; }

// 6 pixels per character ("&" not counted), 13 per line; lines end at CR,
// LF or CR LF, as the label shows them.
inline SIZE FakeMeasure(const std::wstring& text) {
    long widest = 0, width = 0, lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            widest = std::max(widest, width);
            width = 0;
            ++lines;
        } else if (c != L'&') {
            width += 6;
        }
    }
    return {std::max(widest, width), 13 * lines};
}

// A picture from rows of characters: each character picks a colour.
inline kv::ui::Bgr24Pixels PixelsFrom(std::initializer_list<const char*> rows,
                                      kv::ui::Rgb (*colourOf)(char)) {
    int h = static_cast<int>(rows.size());
    int w = h ? static_cast<int>(std::char_traits<char>::length(*rows.begin())) : 0;
    kv::ui::Bgr24Pixels px(w, h);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) px.Set(x, y, colourOf(row[x]));
        ++y;
    }
    return px;
}

} // namespace uitest
