#pragma once
// The bitmap progress bar's arithmetic: filled width and percent over a
// signed 64-bit range, and the shadowed percent text in the locale's number
// format. Position may lie outside Min..Max and Min may exceed Max.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/GlyphLayout.h"

namespace kv::ui {

// (position - min) * width / (max - min), truncated, computed wide enough
// for any 64-bit values; 0 for an empty range; clipped to 0..width.
int BitmapProgressBarWidth(std::int64_t position, std::int64_t min, std::int64_t max, int width);
// (position - min) * 100 / (max - min); 0 for an empty range.
double BitmapProgressPercent(std::int64_t position, std::int64_t min, std::int64_t max);
// Two decimals after the given separator, then "%": "50.00%".
std::wstring FormatPercentText(double percent, std::wstring_view decimalSeparator);
// The user's decimal separator (LOCALE_SDECIMAL); "." when it cannot be read.
std::wstring LocaleDecimalSeparator();

struct BitmapProgressLayout {
    int barWidth;
    std::wstring text;
    POINT textAt;     // drawn in the font's colour
    POINT shadowAt;   // drawn first, one pixel right and down, in the shadow colour
};
BitmapProgressLayout LayoutBitmapProgress(std::int64_t position, std::int64_t min, std::int64_t max, SIZE control,
                                          const TextMeasure& measure, std::wstring_view decimalSeparator);

} // namespace kv::ui
