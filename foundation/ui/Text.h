#pragma once
// Text of captions: lines broken at CR, '&' accelerators, measuring and drawing.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UiTypes.h"

namespace kv::ui {

class TCanvas;

// Lines of a caption: split at CR LF, CR or LF. An empty text is one empty line.
std::vector<std::wstring> SplitLines(std::wstring_view text);
// The text as shown: "&x" shows x (underlined), "&&" shows one '&'. The index
// of the underlined character in the result goes to *accelIndex (-1 if none).
std::wstring StripAccelerator(std::wstring_view text, int* accelIndex = nullptr);
// The accelerator character (upper case), or 0.
wchar_t AcceleratorChar(std::wstring_view text);
// The part of a hint before '|' (the short hint).
std::wstring ShortHint(std::wstring_view hint);
// A one-line text that is wider than maxWidth, broken into two lines (at
// CR) at the blank that makes the longer line shortest: "Back up / your
// data", not "Back up your / data". A text that fits, already holds a line
// break or has no blank comes back as it is. measure gives a line's width.
std::wstring BalancedTwoLines(std::wstring_view text, int maxWidth,
                              const std::function<int(std::wstring_view)>& measure);

// Every line wider than maxWidth broken until each piece fits: at the last
// blank that lets the piece fit (the blank goes), else after the last '\\'
// or '/' (a path), else after the last character that fits (at least one
// character a line). The text's own line breaks stay; a text whose lines
// all fit comes back as it is, otherwise the lines are joined with LF.
std::wstring WrapLines(std::wstring_view text, int maxWidth, const std::function<int(std::wstring_view)>& measure);

struct TTextOptions {
    bool accelerators = true;      // '&' marks the accelerator
    bool wordWrap = false;         // break long lines at the given width
    TAlignment alignment = taLeftJustify;
    TTextLayout layout = tlTop;
};

// Size of a multi-line caption in the canvas font: widest line by the sum of
// the line heights. With wordWrap, lines wider than maxWidth are broken.
SIZE MeasureText(TCanvas& canvas, std::wstring_view text, const TTextOptions& options, int maxWidth = 0);
// Draws the caption inside r, line by line, aligned as asked.
void DrawTextLines(TCanvas& canvas, const RECT& r, std::wstring_view text, const TTextOptions& options);

} // namespace kv::ui
