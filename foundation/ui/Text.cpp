/*
 * Helpers for caption text: splitting lines at CR and LF, reading '&' accelerators, cutting short
 * hints, breaking long lines and measuring and drawing multi-line captions. The wrapping functions
 * take a measure callback and so need no canvas. MeasureText and DrawTextLines both size each line
 * with MeasureLine, so the drawn lines fill exactly the measured height.
 */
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
            // CR LF counts as one break: "a\r\nb" gives {"a", "b"}, while "a\r\rb" gives {"a", "",
            // "b"}.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            line += c;
        }
    }
    // The last line is always added, so "" gives one empty line and "a\n" gives {"a", ""}.
    lines.push_back(std::move(line));
    return lines;
}

std::wstring StripAccelerator(std::wstring_view text, int* accelIndex) {
    std::wstring out;
    int accel = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '&' at the very end has no next character and is kept as it is. Only the first marked
        // character counts: "A&b&c" gives "Abc" with index 1.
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
    // The index points into the stripped text, not into the caption.
    return index < 0 ? 0 : static_cast<wchar_t>(std::towupper(shown[index]));
}

std::wstring ShortHint(std::wstring_view hint) {
    size_t bar = hint.find(L'|');
    return std::wstring(bar == std::wstring_view::npos ? hint : hint.substr(0, bar));
}

std::wstring BalancedTwoLines(std::wstring_view text, int maxWidth,
                              const std::function<int(std::wstring_view)>& measure) {
    // A text that fits or already has a break goes back unchanged.
    if (text.find_first_of(L"\r\n") != std::wstring_view::npos || measure(text) <= maxWidth)
        return std::wstring(text);
    size_t best = std::wstring_view::npos;
    int bestWidth = 0;
    for (size_t blank = text.find(L' '); blank != std::wstring_view::npos; blank = text.find(L' ', blank + 1)) {
        const int longer = std::max(measure(text.substr(0, blank)), measure(text.substr(blank + 1)));
        // The strict < keeps the first blank when two splits tie.
        if (best == std::wstring_view::npos || longer < bestWidth) {
            best = blank;
            bestWidth = longer;
        }
    }
    if (best == std::wstring_view::npos) return std::wstring(text);
    return std::wstring(text.substr(0, best)) + L'\r' + std::wstring(text.substr(best + 1));
}

namespace {
// The longest start of line (at least one character) no wider than maxWidth.
size_t FittingLength(std::wstring_view line, int maxWidth, const std::function<int(std::wstring_view)>& measure) {
    // Binary search: a prefix of length `fits` is taken as fitting (one character even if it is
    // too wide), and one of length `tooLong` as too wide. For a 10-character line the search
    // starts from 1 and 11.
    size_t fits = 1, tooLong = line.size() + 1;   // widths grow with the length
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (measure(line.substr(0, mid)) <= maxWidth) fits = mid;
        else tooLong = mid;
    }
    return fits;
}
} // namespace

std::wstring WrapLines(std::wstring_view text, int maxWidth, const std::function<int(std::wstring_view)>& measure) {
    std::wstring out;
    bool broken = false;
    for (const std::wstring& whole : SplitLines(text)) {
        std::wstring_view rest = whole;
        const bool fitsWhole = rest.empty() || measure(rest) <= maxWidth;
        while (!rest.empty() && measure(rest) > maxWidth) {
            const size_t fits = FittingLength(rest, maxWidth, measure);
            size_t end = fits, next = fits;
            // The blank is searched within fits + 1 characters, so a blank just after the fitting
            // part still counts; it is dropped from both pieces. A blank at position 0 would leave
            // an empty piece, so it is passed over.
            const size_t blank = rest.substr(0, fits + 1).rfind(L' ');
            const size_t slash = rest.substr(0, fits).find_last_of(L"\\/");
            if (blank != std::wstring_view::npos && blank > 0) {
                end = blank;
                next = blank + 1;
            } else if (slash != std::wstring_view::npos) {
                // After a path separator, the separator stays at the end of the piece.
                end = next = slash + 1;
            }
            out.append(rest.substr(0, end)).push_back(L'\n');
            rest.remove_prefix(next);
            broken = true;
        }
        // A line that fit whole, including an empty one, is written as it is. A broken line writes
        // only what is left, which is nothing when its last break ate the remainder.
        if (fitsWhole || !rest.empty()) out.append(rest).push_back(L'\n');
    }
    // With no break, the original text is returned, keeping its own CR LF breaks.
    if (!broken) return std::wstring(text);
    // Removes the LF added after the last line.
    out.pop_back();
    return out;
}

namespace {
UINT LineFlags(const TTextOptions& o) {
    UINT flags = DT_NOCLIP | DT_EXPANDTABS;
    if (!o.accelerators) flags |= DT_NOPREFIX;
    flags |= o.wordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (o.alignment == taCenter) flags |= DT_CENTER;
    if (o.alignment == taRightJustify) flags |= DT_RIGHT;
    return flags;
}

SIZE MeasureLine(TCanvas& canvas, const std::wstring& line, const TTextOptions& o, int maxWidth) {
    // The rectangle width limits the text only when wrapping to a positive width; otherwise it is
    // 0.
    RECT r{0, 0, o.wordWrap && maxWidth > 0 ? maxWidth : 0, 0};
    // An empty line still takes the height of a line.
    std::wstring_view measured = line.empty() ? std::wstring_view(L" ") : std::wstring_view(line);
    // Alignment flags are removed because only the size is wanted here.
    canvas.DrawText(r, measured, (LineFlags(o) & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    // An empty line is measured as a space to get a line's height, but its width is reported as 0.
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
    // Example: a rectangle 50 high with text 30 high starts at top + 10.
    if (options.layout == tlCenter) y = r.top + (RectHeight(r) - height) / 2;
    if (options.layout == tlBottom) y = r.bottom - height;
    UINT flags = LineFlags(options);
    for (size_t i = 0; i < lines.size(); ++i) {
        RECT lr{r.left, y, r.right, y + sizes[i].cy};
        // Empty lines are not drawn; they only move y down.
        if (!lines[i].empty()) canvas.DrawText(lr, lines[i], flags);
        y += sizes[i].cy;
    }
}

} // namespace kv::ui
