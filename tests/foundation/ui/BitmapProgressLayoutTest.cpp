/*
 * Tests the window-free layout helpers behind the bitmap progress bar: bar width, percent value
 * and text, and where the text and its shadow are drawn. All of them are plain functions of
 * position, range, size and a decimal separator.
 */
#include <gtest/gtest.h>

#include <limits>

#include "UiTestUtil.h"
#include "ui/BitmapProgressLayout.h"

using namespace kv::ui;
using uitest::Pt;

namespace {
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kTiB = std::int64_t(1) << 40;
} // namespace

TEST(BitmapProgressLayout, BarWidthAndPercentTable) {
    struct Case {
        const char* what;
        std::int64_t min, max, pos;
        int width;
        int bar;
        const wchar_t* text;
    };
    // Bar width truncates and is clamped to 0..width, but the percent is not clamped. Example: 50
    // in 0..200 at 150 pixels gives 37.5, drawn as 37. When min is above max the range runs
    // backwards: 50 between 100 and 0 is halfway, so the bar is 100 of 200. The whole 64-bit range
    // spans more than int64 can hold, yet 0 still gives half the bar.
    const Case cases[] = {
        {"empty range", 0, 0, 50, 150, 0, L"0.00%"},
        {"a quarter, truncated", 0, 200, 50, 150, 37, L"25.00%"},
        {"beyond the end is clipped", 0, 100, 300, 150, 150, L"300.00%"},
        {"below the start shows no bar", 0, 100, -50, 150, 0, L"-50.00%"},
        {"min above max", 100, 0, 50, 200, 100, L"50.00%"},
        {"min above max, outside", 100, 0, 150, 200, 0, L"-50.00%"},
        {"large disks keep exact proportions", 0, 4 * kTiB, kTiB + 1, 200, 50, L"25.00%"},
        {"just under the end of a large range", 0, 4 * kTiB, 4 * kTiB - 1, 200, 199, L"100.00%"},
        {"whole 64-bit range", kMin64, kMax64, 0, 200, 100, L"50.00%"},
        {"whole 64-bit range, end", kMin64, kMax64, kMax64, 200, 200, L"100.00%"},
        {"thirds round to two decimals", 0, 3, 2, 90, 60, L"66.67%"},
        {"zero width", 0, 100, 50, 0, 0, L"50.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BitmapProgressBarWidth(c.pos, c.min, c.max, c.width), c.bar);
        EXPECT_EQ(FormatPercentText(BitmapProgressPercent(c.pos, c.min, c.max), L"."), c.text);
    }
}

TEST(BitmapProgressLayout, PercentTextUsesTheGivenSeparator) {
    EXPECT_EQ(FormatPercentText(25.0, L","), L"25,00%");
    EXPECT_EQ(FormatPercentText(3.14159, L" dec "), L"3 dec 14%");
    // Large values are written out in full, with no exponent form.
    EXPECT_EQ(FormatPercentText(1e20, L","), L"100000000000000000000,00%");
}

TEST(BitmapProgressLayout, LocaleSeparatorIsWhatTheSystemSays) {
    wchar_t sep[8] = {};
    // The count includes the terminator, so more than 1 means the separator is not empty.
    ASSERT_GT(::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8), 1);
    std::wstring s = LocaleDecimalSeparator();
    EXPECT_EQ(s, sep);
    EXPECT_EQ(FormatPercentText(12.5, s), L"12" + s + L"50%");
}

TEST(BitmapProgressLayout, TextCentredWithItsShadowOnePixelOff) {
    BitmapProgressLayout l = LayoutBitmapProgress(50, 0, 200, {150, 20}, &uitest::FakeMeasure, L",");
    EXPECT_EQ(l.barWidth, 37);
    EXPECT_EQ(l.text, L"25,00%");
    // The expected positions assume the measure gives 36 by 13 for this text, which puts the text
    // at (57, 3) and the shadow at (58, 4).
    EXPECT_EQ(Pt(l.textAt), (std::array<long, 2>{(150 - 36) / 2, (20 - 13) / 2}));
    EXPECT_EQ(Pt(l.shadowAt), (std::array<long, 2>{(150 - 36) / 2 + 1, (20 - 13) / 2 + 1}));
}
