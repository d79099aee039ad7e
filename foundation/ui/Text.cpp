#include "ui/Text.h"

#include <algorithm>
#include <cwctype>

#include "ui/Graphics.h"

namespace kv::ui {

std::vector<std::wstring> SplitLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    std::wstring line;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            line += c;
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

std::wstring StripAccelerator(std::wstring_view text, int* accelIndex) {
    std::wstring out;
    int accel = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != L'&' && accel < 0) accel = static_cast<int>(out.size());
        }
        out += text[i];
    }
    if (accelIndex) *accelIndex = accel;
    return out;
}

wchar_t AcceleratorChar(std::wstring_view text) {
    int index = -1;
    std::wstring shown = StripAccelerator(text, &index);
    return index < 0 ? 0 : static_cast<wchar_t>(std::towupper(shown[index]));
}

std::wstring ShortHint(std::wstring_view hint) {
    size_t bar = hint.find(L'|');
    return std::wstring(bar == std::wstring_view::npos ? hint : hint.substr(0, bar));
}

std::wstring BalancedTwoLines(std::wstring_view text, int maxWidth,
                              const std::function<int(std::wstring_view)>& measure) {
    if (text.find_first_of(L"\r\n") != std::wstring_view::npos || measure(text) <= maxWidth)
        return std::wstring(text);
    size_t best = std::wstring_view::npos;
    int bestWidth = 0;
    for (size_t blank = text.find(L' '); blank != std::wstring_view::npos; blank = text.find(L' ', blank + 1)) {
        const int longer = std::max(measure(text.substr(0, blank)), measure(text.substr(blank + 1)));
        if (best == std::wstring_view::npos || longer < bestWidth) {
            best = blank;
            bestWidth = longer;
        }
    }
    if (best == std::wstring_view::npos) return std::wstring(text);
    return std::wstring(text.substr(0, best)) + L'\r' + std::wstring(text.substr(best + 1));
}

namespace {
UINT LineFlags(const TTextOptions& o) {
    UINT flags = DT_NOCLIP | DT_EXPANDTABS;
    if (!o.accelerators) flags |= DT_NOPREFIX;
    flags |= o.wordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (o.pathEllipsis && !o.wordWrap) flags = (flags & ~DT_NOCLIP) | DT_PATH_ELLIPSIS;
    if (o.alignment == taCenter) flags |= DT_CENTER;
    if (o.alignment == taRightJustify) flags |= DT_RIGHT;
    return flags;
}

SIZE MeasureLine(TCanvas& canvas, const std::wstring& line, const TTextOptions& o, int maxWidth) {
    RECT r{0, 0, o.wordWrap && maxWidth > 0 ? maxWidth : 0, 0};
    // An empty line still takes the height of a line.
    std::wstring_view measured = line.empty() ? std::wstring_view(L" ") : std::wstring_view(line);
    canvas.DrawText(r, measured, (LineFlags(o) & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    return SIZE{line.empty() ? 0 : RectWidth(r), RectHeight(r)};
}
} // namespace

SIZE MeasureText(TCanvas& canvas, std::wstring_view text, const TTextOptions& options, int maxWidth) {
    SIZE total{0, 0};
    for (const auto& line : SplitLines(text)) {
        SIZE s = MeasureLine(canvas, line, options, maxWidth);
        total.cx = std::max(total.cx, s.cx);
        total.cy += s.cy;
    }
    return total;
}

void DrawTextLines(TCanvas& canvas, const RECT& r, std::wstring_view text, const TTextOptions& options) {
    auto lines = SplitLines(text);
    std::vector<SIZE> sizes;
    int height = 0;
    for (const auto& line : lines) {
        sizes.push_back(MeasureLine(canvas, line, options, RectWidth(r)));
        height += sizes.back().cy;
    }
    int y = r.top;
    if (options.layout == tlCenter) y = r.top + (RectHeight(r) - height) / 2;
    if (options.layout == tlBottom) y = r.bottom - height;
    UINT flags = LineFlags(options);
    for (size_t i = 0; i < lines.size(); ++i) {
        RECT lr{r.left, y, r.right, y + sizes[i].cy};
        if (!lines[i].empty()) canvas.DrawText(lr, lines[i], flags);
        y += sizes[i].cy;
    }
}

} // namespace kv::ui
