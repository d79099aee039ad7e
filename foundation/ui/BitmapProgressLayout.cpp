/*
 * The arithmetic behind the bitmap progress bar, with no window or canvas: text size comes only
 * from the measure callback. Range differences go through a 128-bit integer, so max - min and its
 * product with a width cannot overflow, even for extreme 64-bit values. LayoutBitmapProgress
 * combines the width, percent, text and positions into one result.
 */
#include "ui/BitmapProgressLayout.h"

#include <charconv>

namespace kv::ui {

namespace {
using Wide = __int128;   // differences of two 64-bit values times a width fit with room to spare
}

int BitmapProgressBarWidth(std::int64_t position, std::int64_t min, std::int64_t max, int width) {
    Wide range = static_cast<Wide>(max) - min;
    if (range == 0 || width <= 0) return 0;
    // Example: position 30, min 10, max 110 and width 200 give 20 * 200 / 100 = 40; a position
    // below min gives a negative value, clipped to 0 next.
    Wide bar = (static_cast<Wide>(position) - min) * width / range;   // truncates toward zero
    if (bar <= 0) return 0;
    return bar >= width ? width : static_cast<int>(bar);
}

double BitmapProgressPercent(std::int64_t position, std::int64_t min, std::int64_t max) {
    Wide range = static_cast<Wide>(max) - min;
    if (range == 0) return 0.0;
    return static_cast<double>(static_cast<Wide>(position) - min) * 100.0 / static_cast<double>(range);
}

std::wstring FormatPercentText(double percent, std::wstring_view decimalSeparator) {
    char buf[400];   // enough for any finite double in fixed notation
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, percent, std::chars_format::fixed, 2);
    // A failed conversion falls back to zero percent in the same format.
    if (ec != std::errc()) return L"0" + std::wstring(decimalSeparator) + L"00%";
    std::wstring out;
    for (const char* p = buf; p != end; ++p) {
        if (*p == '.')
            out += decimalSeparator;
        else
            out += static_cast<wchar_t>(*p);
    }
    return out + L"%";
}

std::wstring LocaleDecimalSeparator() {
    wchar_t sep[8] = {};
    // The returned count includes the terminator, so 1 or less means an empty or unreadable
    // separator.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8) <= 1) return L".";
    return sep;
}

BitmapProgressLayout LayoutBitmapProgress(std::int64_t position, std::int64_t min, std::int64_t max, SIZE control,
                                          const TextMeasure& measure, std::wstring_view decimalSeparator) {
    BitmapProgressLayout out;
    out.barWidth = BitmapProgressBarWidth(position, min, max, control.cx);
    out.text = FormatPercentText(BitmapProgressPercent(position, min, max), decimalSeparator);
    SIZE t = measure ? measure(out.text) : SIZE{0, 0};
    // Centred by integer halving; text wider than the control gets a negative x, for example text
    // 60 wide in a 40-wide control starts at -10.
    out.textAt = {(control.cx - t.cx) / 2, (control.cy - t.cy) / 2};
    out.shadowAt = {out.textAt.x + 1, out.textAt.y + 1};
    return out;
}

} // namespace kv::ui
