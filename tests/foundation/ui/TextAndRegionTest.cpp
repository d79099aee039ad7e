/*
 * Tests the window-free text and picture helpers: splitting text into lines, accelerator and hint
 * parsing, turning a bitmap into pixel runs and regions, bitmap copy and resize, the progress
 * bar's fill width, and two ways of fitting text to a width. The layout helpers take the measuring
 * function as an argument, so the tests pass one that counts characters and give widths in
 * characters.
 */
#include <gtest/gtest.h>

#include "ui/Graphics.h"
#include "ui/GraphicControls.h"
#include "ui/Region.h"
#include "ui/Text.h"

using namespace kv::ui;

// A lone CR, a lone LF and a CRLF each end one line, and a trailing break gives an empty last
// line. In "a\r\r\nb" the CR and the CRLF are two breaks, which leaves an empty line between them.
TEST(Text, LinesBreakAtCrLfAndCrLf) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {L""}},
        {L"one", {L"one"}},
        {L"a\rb", {L"a", L"b"}},
        {L"a\r\nb", {L"a", L"b"}},
        {L"a\nb\r", {L"a", L"b", L""}},
        {L"a\r\r\nb", {L"a", L"", L"b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(Text, AcceleratorsAndShortHints) {
    // Starting from -2 shows that the first call really writes the index and sets it to 0.
    int index = -2;
    EXPECT_EQ(StripAccelerator(L"&Open", &index), L"Open");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(StripAccelerator(L"Save &as", &index), L"Save as");
    EXPECT_EQ(index, 5);
    // "&&" is a literal ampersand and is not an accelerator. The index refers to the stripped
    // text: in "Fish & Chips" the 'C' is at position 7.
    EXPECT_EQ(StripAccelerator(L"Fish && &Chips", &index), L"Fish & Chips");
    EXPECT_EQ(index, 7);
    // A trailing '&' has no character to mark, so it stays in the text and the index comes back as
    // -1.
    EXPECT_EQ(StripAccelerator(L"No accel&", &index), L"No accel&");
    EXPECT_EQ(index, -1);
    // The accelerator character is returned in upper case ('x' gives 'X'), and text with only "&&"
    // has none, so it gives 0.
    EXPECT_EQ(AcceleratorChar(L"E&xit"), L'X');
    EXPECT_EQ(AcceleratorChar(L"A && B"), 0);
    // The short hint is the text before '|', or the whole hint when there is no '|'.
    EXPECT_EQ(ShortHint(L"Short|Long text"), L"Short");
    EXPECT_EQ(ShortHint(L"Only"), L"Only");
}

TEST(Region, RunsFollowRowsOfInsidePixels) {
    // 6 x 3: row 0 all in; row 1 in at 0-1 and 4; row 2 nothing in.
    TBitmap bmp(6, 3);
    bmp.Fill(clWhite);
    const COLORREF key = RGB(255, 0, 255);
    for (int x : {2, 3, 5}) bmp.SetPixel(x, 1, key);
    for (int x = 0; x < 6; ++x) bmp.SetPixel(x, 2, key);
    auto inside = [key](COLORREF c) { return c != key; };
    // Each run is {row, first x, end x}, with the end excluded. So {1, 4, 5} covers only pixel 4
    // of row 1, and row 2 gives no run at all.
    std::vector<TPixelRun> expected{{0, 0, 6}, {1, 0, 2}, {1, 4, 5}};
    EXPECT_EQ(PixelRuns(bmp, inside), expected);

    // Building the region with the key colour as the outside gives the same shape as the runs. Its
    // box stops at bottom 2 because row 2 holds no inside pixel.
    UniqueRegion rgn = RegionWithoutColor(bmp, key);
    ASSERT_TRUE(rgn);
    EXPECT_TRUE(::PtInRegion(rgn.get(), 5, 0));
    EXPECT_TRUE(::PtInRegion(rgn.get(), 1, 1));
    EXPECT_FALSE(::PtInRegion(rgn.get(), 2, 1));
    EXPECT_TRUE(::PtInRegion(rgn.get(), 4, 1));
    EXPECT_FALSE(::PtInRegion(rgn.get(), 5, 1));
    EXPECT_FALSE(::PtInRegion(rgn.get(), 0, 2));
    RECT box;
    ::GetRgnBox(rgn.get(), &box);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 2);
}

TEST(Region, ManyRunsAndAnEmptyPicture) {
    // A checkerboard: one run per inside pixel, 200 x 200 / 2 rectangles.
    TBitmap bmp(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) bmp.SetPixel(x, y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    auto white = [](COLORREF c) { return c == RGB(255, 255, 255); };
    EXPECT_EQ(PixelRuns(bmp, white).size(), 20000u);
    UniqueRegion rgn = RegionFromBitmap(bmp, white);
    EXPECT_TRUE(::PtInRegion(rgn.get(), 10, 10));
    EXPECT_FALSE(::PtInRegion(rgn.get(), 11, 10));

    TBitmap none(4, 4);   // all black
    UniqueRegion empty = RegionFromBitmap(none, white);
    // A picture with no inside pixel still yields a region object, but that region is empty.
    ASSERT_TRUE(empty);
    RECT box;
    EXPECT_EQ(::GetRgnBox(empty.get(), &box), NULLREGION);
}

TEST(Bitmap, PixelsSurviveCopyResizeAndCanvasDrawing) {
    TBitmap a(3, 2);
    a.SetPixel(2, 1, RGB(10, 20, 30));
    TBitmap b(a);
    EXPECT_EQ(b.Pixel(2, 1), RGB(10, 20, 30));
    // Growing the bitmap keeps the existing pixels and fills the new area with black.
    b.SetSize(5, 5);
    EXPECT_EQ(b.Pixel(2, 1), RGB(10, 20, 30));
    EXPECT_EQ(b.Pixel(4, 4), RGB(0, 0, 0));
    // The transparent colour follows the bottom-left pixel, (0, height - 1).
    EXPECT_EQ(b.TransparentColor(), b.Pixel(0, 4));
    // The rectangle's right and bottom edges are excluded, so (1,1) is filled and (2,2) is not.
    b.Canvas().FillRect(RECT{0, 0, 2, 2}, RGB(200, 100, 50));
    EXPECT_EQ(b.Pixel(1, 1), RGB(200, 100, 50));
    EXPECT_EQ(b.Pixel(2, 2), RGB(0, 0, 0));
    // Transparent drawing leaves the key colour out.
    TBitmap src(2, 1);
    src.SetPixel(0, 0, RGB(255, 0, 255));
    src.SetPixel(1, 0, RGB(1, 2, 3));
    TBitmap dst(2, 1);
    dst.Fill(RGB(9, 9, 9));
    // Source pixels in the key colour are skipped, so the destination keeps its own colour there.
    dst.Canvas().DrawTransparent(0, 0, src, RGB(255, 0, 255));
    EXPECT_EQ(dst.Pixel(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(dst.Pixel(1, 0), RGB(1, 2, 3));
}

// The fill is width * (pos - min) / (max - min), rounded down and held between 0 and width. For
// example, 150 * 50 / 200 = 37.5 gives 37. An empty or reversed range fills nothing. Ranges beyond
// 32 bits, up to the whole 64-bit span, still give the exact share: the middle of that span fills
// 500 of 1000.
TEST(FlatProgressBar, FillWidthIsExactAndBounded) {
    struct Case {
        long long min, max, pos;
        int width, fill;
    } cases[] = {
        {0, 100, 50, 200, 100},
        {0, 100, 0, 200, 0},
        {0, 100, 100, 200, 200},
        {0, 100, 150, 200, 200},   // beyond the range: full, never more
        {0, 100, -5, 200, 0},
        {0, 0, 0, 200, 0},         // empty range
        {10, 5, 7, 200, 0},        // reversed range
        {0, 200, 50, 150, 37},
        {0, 6000000000LL, 3000000000LL, 150, 75},
        {-9223372036854775807LL, 9223372036854775807LL, 0, 1000, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressFillWidth(c.min, c.max, c.pos, c.width), c.fill) << c.min << " " << c.max << " " << c.pos;
}

namespace {
// Texts measured one unit per character, and what a width makes of them.
int Chars(std::wstring_view s) { return static_cast<int>(s.size()); }
struct TextCase {
    const wchar_t* text;
    int width;
    const wchar_t* expected;
};
} // namespace

// The split goes at the blank that makes the longer line shortest. For "Back up your data" at
// width 12: "Back" / "up your data" has a longer line of 12, "Back up" / "your data" gives 9, and
// "Back up your" / "data" gives 12, so the middle blank wins. Text that fits, text with no blank,
// and text that already holds a CR are returned unchanged.
TEST(Text, TwoLineLabelsBreakWhereTheLinesComeOutEven) {
    // The longer line decides.
    const TextCase cases[] = {
        {L"Back up your data", 12, L"Back up\ryour data"},
        {L"Clean my computer", 12, L"Clean my\rcomputer"},
        {L"Restore deleted files", 15, L"Restore\rdeleted files"},
        {L"System configuration", 15, L"System\rconfiguration"},
        {L"Advanced features", 17, L"Advanced features"},   // fits
        {L"Defragmentation", 5, L"Defragmentation"},        // no blank
        {L"Two|lines", 3, L"Two|lines"},                    // "|" is not a break here
        {L"Already\rbroken here", 5, L"Already\rbroken here"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(BalancedTwoLines(c.text, c.width, Chars), c.expected) << c.text;
}

// A break at a blank drops the blank. With no blank within the width, the break comes after the
// last backslash that fits. Failing both, the line is cut at the width, so
// "averyveryverylongfolder\x" at 10 becomes pieces of 10, 10 and 5 characters. A width of 0 still
// puts one character on each line.
TEST(Text, LongLinesWrapAtBlanksElseAfterABackslashElseAnywhere) {
    const TextCase cases[] = {
        {L"The file was not combined", 12, L"The file was\nnot combined"},
        {L"Cannot write 'C:\\Data\\Letters\\bank.doc'", 14,
         L"Cannot write\n'C:\\Data\\\nLetters\\\nbank.doc'"},   // the path after a backslash
        {L"C:\\averyveryverylongfolder\\x", 10, L"C:\\\naveryveryv\nerylongfol\nder\\x"},   // no break: anywhere
        {L"fits\rhere", 4, L"fits\rhere"},                                                  // as it is
        {L"first line\nand a second one", 10, L"first line\nand a\nsecond one"},
        {L"W", 0, L"W"},   // one character a line at least
    };
    for (const TextCase& c : cases) EXPECT_EQ(WrapLines(c.text, c.width, Chars), c.expected) << c.text;
}
