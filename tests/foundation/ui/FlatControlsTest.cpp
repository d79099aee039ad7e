// The link label, the bitmap progress bar and the rounded speed button,
// driven and painted without a window.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "UiTestSupport.h"
#include "ui/BitmapProgress.h"
#include "ui/BitmapProgressLayout.h"
#include "ui/HyperLabel.h"
#include "ui/RoundedFlatButton.h"

using namespace kv::ui;
using uitest::Owned;

namespace {

// OpenURL is overridden to count instead of opening anything, so the test can see whether a
// release would have opened the URL.
class TCountingLink : public THyperLabel {
public:
    using THyperLabel::THyperLabel;
    // Counts OpenURL calls; the test expects 0 after the dragged-off release, then 1, and still 1
    // once the URL is empty.
    int opened = 0;

protected:
    void OpenURL() override { ++opened; }
};

// Paints the control onto a fresh bitmap filled with the background, so any pixel the control
// leaves alone still reads as the background. GdiFlush is called before returning so batched GDI
// drawing has reached the bitmap before its pixels are read.
TBitmap PaintedOver(TControl& c, COLORREF background) {
    TBitmap out(c.Width(), c.Height());
    out.Fill(background);
    out.Canvas().SetFont(c.Font());
    c.Paint(out.Canvas());
    ::GdiFlush();
    return out;
}

} // namespace

TEST(HyperLabel, ColoursFollowTheMouseAndOnlyAReleaseOverItOpensTheUrl) {
    Owned<TCountingLink> link(new TCountingLink(nullptr));
    link->SetBounds(0, 0, 80, 14);
    link->SetCaption(L"Junk files");
    int clicks = 0;
    link->OnClick = [&](TComponent*) { ++clicks; };
    // Resting colour; the test expects it back after every leave.
    EXPECT_EQ(link->Font().Color(), TColor(0x800000));   // navy
    EXPECT_EQ(link->Cursor(), crHandPoint);

    // Pressed, dragged off and released: the colour it had, nothing opened.
    link->SetURL(L"https://example.invalid/");
    link->MouseEnter();
    EXPECT_EQ(link->Font().Color(), link->HyperColour());
    link->MouseDown(mbLeft, 0, 5, 5);
    EXPECT_EQ(link->Font().Color(), link->PressedColour());
    link->MouseLeave();
    // x = -20 lies outside the 80x14 bounds, and the pointer has already left, so the release
    // restores the resting colour and neither opens nor clicks.
    link->MouseUp(mbLeft, 0, -20, 5);
    EXPECT_EQ(link->Font().Color(), TColor(0x800000));
    EXPECT_EQ(link->opened, 0);
    EXPECT_EQ(clicks, 0);

    // Released over it: the URL, then the click.
    link->MouseEnter();
    link->MouseDown(mbLeft, 0, 5, 5);
    link->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_EQ(link->Font().Color(), link->HyperColour());
    EXPECT_EQ(link->opened, 1);
    EXPECT_EQ(clicks, 1);
    link->MouseLeave();
    EXPECT_EQ(link->Font().Color(), TColor(0x800000));

    // No URL: only the click.
    link->SetURL(L"");
    link->MouseEnter();
    link->MouseDown(mbLeft, 0, 5, 5);
    link->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_EQ(link->opened, 1);
    EXPECT_EQ(clicks, 2);
}

TEST(BitmapProgress, StretchesTheBarAndShowsTheLocalePercent) {
    const COLORREF back = RGB(200, 200, 200), bar = RGB(30, 150, 60);
    Owned<TBitmapProgress> progress(new TBitmapProgress(nullptr));
    EXPECT_EQ(progress->Width(), 200);
    EXPECT_EQ(progress->Height(), 20);
    progress->SetBackBitmap(uitest::SolidBitmap(10, 4, back));
    progress->SetBarBitmap(uitest::SolidBitmap(10, 4, bar));
    progress->Font().SetColor(clWhite);
    progress->SetBounds(0, 0, 150, 20);
    const std::wstring sep = LocaleDecimalSeparator();

    // barWidth is the bar's expected width in pixels out of the 150-wide control. The cases expect
    // the truncated share: 150 * 50 / 200 = 37.5 gives 37, and three quarters of 2^40 gives 112.5,
    // so 112.
    struct Case { std::int64_t min, max, position; int barWidth; std::wstring text; };
    const std::int64_t tb = std::int64_t(1) << 40;   // a disk far above 2^32 bytes
    // Worked cases: an empty range (min = max = 0) gives 0 width and "0.00%". A position of 300
    // out of 100 shows "300.00%" with the bar clamped to the full 150. A position of -10 shows
    // "-10.00%" with no bar.
    const Case cases[] = {
        {0, 200, 50, 37, L"25" + sep + L"00%"},
        {0, 0, 0, 0, L"0" + sep + L"00%"},
        {0, 100, 300, 150, L"300" + sep + L"00%"},
        {0, tb, tb / 4 * 3, 112, L"75" + sep + L"00%"},
        {0, 100, -10, 0, L"-10" + sep + L"00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        progress->SetMin(c.min);
        progress->SetMax(c.max);
        progress->SetPosition(c.position);
        EXPECT_EQ(progress->PercentText(), c.text);
        TBitmap shown = PaintedOver(*progress, RGB(0, 0, 0));
        // The top row is clear of the text.
        if (c.barWidth > 0) {
            EXPECT_EQ(shown.Pixel(c.barWidth - 1, 0), bar);
        }
        if (c.barWidth < 150) {
            EXPECT_EQ(shown.Pixel(c.barWidth, 0), back);
        }
    }
}

TEST(RoundedSpeedButton, DrawsOnlyItsGlyphAndCaption) {
    Owned<TRoundedFlatSpeedButton> b(new TRoundedFlatSpeedButton(nullptr));
    EXPECT_EQ(b->Width(), 25);
    EXPECT_EQ(b->Height(), 25);
    EXPECT_EQ(b->Layout(), GlyphPlacement::Top);
    EXPECT_EQ(b->Feather, 10);
    // A glyph whose bottom-left colour is its transparent colour, one dark dot.
    const COLORREF key = RGB(0, 128, 128), dot = RGB(10, 20, 30), picture = RGB(240, 230, 200);
    // The glyph is filled with the key colour, so its bottom-left pixel is the key and every pixel
    // but the dot is drawn as transparent.
    TBitmap glyph = uitest::SolidBitmap(15, 15, key);
    glyph.SetPixel(7, 7, dot);
    b->SetGlyph(glyph);

    // Centred: (25 - 15 + 1) / 2 = 5 both ways. Around it the picture behind.
    TBitmap up = PaintedOver(*b, picture);
    EXPECT_EQ(up.Pixel(12, 12), dot);
    // (5,5) is the glyph's corner, which is key-coloured, so the picture shows through.
    EXPECT_EQ(up.Pixel(5, 5), picture);
    EXPECT_EQ(up.Pixel(0, 0), picture);
    b->MouseDown(mbLeft, 0, 12, 12);
    TBitmap pressed = PaintedOver(*b, picture);
    // While pressed, the glyph is drawn one pixel down and right, so the dot moves from (12,12) to
    // (13,13).
    EXPECT_EQ(pressed.Pixel(13, 13), dot);
    EXPECT_EQ(pressed.Pixel(12, 12), picture);
    EXPECT_EQ(pressed.Pixel(0, 0), picture);
    // Ends the press started above without a MouseUp, before the click handler is attached.
    b->MouseCaptureLost();

    int clicks = 0;
    // With a modal result set, a press and a release inside the button still fire OnClick once.
    b->SetModalResult(mrOk);
    b->OnClick = [&](TComponent*) { ++clicks; };
    b->MouseDown(mbLeft, 0, 12, 12);
    b->MouseUp(mbLeft, 0, 12, 12);
    EXPECT_EQ(clicks, 1);

    b->SetEnabled(false);
    TBitmap disabled = PaintedOver(*b, picture);
    // Disabled, the button still leaves its corners to the picture behind it.
    EXPECT_EQ(disabled.Pixel(0, 0), picture);
}
