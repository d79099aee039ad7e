// Picture sets and picture buttons without a window: faces and outline from
// the set's pictures, missing pictures, glyph and press drawing, groups.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "UiTestSupport.h"
#include "ui/Containers.h"
#include "ui/FlatUtilities.h"
#include "ui/ImageButton.h"
#include "ui/ImageExpandButton.h"

using namespace kv::ui;
using uitest::Owned;

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255), kBlue = RGB(40, 80, 160), kGreen = RGB(30, 140, 60),
                   kRed = RGB(220, 0, 0), kWhite = RGB(255, 255, 255);

// Caps 4 x 20 whose two outer columns have magenta corners (2 x 2);
// middle 6 x 20. Normal pictures blue, hover pictures green.
struct PictureSetFiles {
    kvtest::ScratchDir dir;
    std::wstring paths[qePictureCount];
    PictureSetFiles() {
        for (int hover = 0; hover < 2; ++hover) {
            COLORREF face = hover ? kGreen : kBlue;
            auto cap = [face](bool left) {
                return [face, left](int x, int y) {
                    int edge = left ? x : 3 - x;
                    return edge < 2 && (y < 2 || y >= 18) ? kMagenta : face;
                };
            };
            const wchar_t* stem = hover ? L"o." : L"";
            paths[hover * 3 + 0] = uitest::WriteBmp(dir, std::wstring(stem) + L"l.bmp", 4, 20, cap(true));
            paths[hover * 3 + 1] = uitest::WriteBmp(dir, std::wstring(stem) + L"m.bmp", 6, 20, uitest::Solid(face));
            paths[hover * 3 + 2] = uitest::WriteBmp(dir, std::wstring(stem) + L"r.bmp", 4, 20, cap(false));
        }
    }
    void Fill(TqeImageList& set) const {
        for (int i = 0; i < qePictureCount; ++i) set.SetImagePath(i, paths[i]);
    }
};

TqeImageExpandButton* NewButton(TWinControl* parent, int l, int t, int w, int h) {
    auto* b = new TqeImageExpandButton(parent);
    b->SetParent(parent);
    b->SetBounds(l, t, w, h);
    return b;
}

// The button painted as its window would show it, over a grey background.
TBitmap Painted(TControl& c) {
    TBitmap out(c.Width(), c.Height());
    out.Fill(RGB(128, 128, 128));
    out.Canvas().SetFont(c.Font());
    c.Paint(out.Canvas());
    ::GdiFlush();
    return out;
}

} // namespace

TEST(PictureButton, SetGivesHeightFacesAndOutline) {
    PictureSetFiles files;
    TqeImageList set;
    files.Fill(set);
    Owned<TPanel> panel(new TPanel(nullptr));
    auto* b = NewButton(panel.get(), 10, 10, 100, 35);
    b->SetImageList(&set);
    EXPECT_EQ(b->Height(), 20);   // the middle picture's, whatever the layout said
    EXPECT_EQ(b->Width(), 100);
    b->SetBounds(10, 10, 120, 40);
    EXPECT_EQ(b->Height(), 20);
    EXPECT_EQ(b->Width(), 120);

    EXPECT_EQ(b->NormalFace().Pixel(60, 10), kBlue);
    EXPECT_EQ(b->HoverFace().Pixel(60, 10), kGreen);
    EXPECT_EQ(b->NormalFace().Pixel(119, 0), kMagenta);   // the right cap at the right edge

    // Key pixels lie outside the button; everything else inside.
    struct Case { int x, y; bool inside; };
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 0, true},   {0, 2, true},   {60, 10, true},
                          {0, 19, false}, {119, 0, false}, {117, 0, true}, {119, 19, false}, {118, 17, true}};
    for (const Case& c : cases) EXPECT_EQ(b->HitTest(c.x, c.y), c.inside) << c.x << "," << c.y;

    // A set's font goes to a button when it joins.
    TFont font;
    font.SetName(L"Verdana");
    font.SetHeight(-13);
    set.SetFont(font);
    auto* late = NewButton(panel.get(), 0, 40, 50, 50);
    late->SetImageList(&set);
    EXPECT_TRUE(late->Font().SameAs(set.Font()));
    EXPECT_EQ(set.Buttons().size(), 2u);
}

TEST(PictureButton, MissingPicturesLeaveAPlainRectangle) {
    kvtest::ScratchDir dir;
    TqeImageList set;
    for (int i = 0; i < qePictureCount; ++i) set.SetImagePath(i, dir / L"missing.bmp");
    Owned<TPanel> panel(new TPanel(nullptr));
    auto* b = NewButton(panel.get(), 0, 0, 80, 30);
    b->SetImageList(&set);
    b->SetCaption(L"&Scan");
    b->Refresh();
    EXPECT_EQ(b->Height(), 30);   // keeps its designed height
    EXPECT_TRUE(b->NormalFace().Empty());
    EXPECT_TRUE(b->HitTest(0, 0));
    EXPECT_TRUE(b->HitTest(79, 29));
    Painted(*b);   // draws without a face, no crash

    // Only the caps: still no face (the middle decides), no division anywhere.
    PictureSetFiles files;
    set.SetImagePath(qeNormalLeft, files.paths[qeNormalLeft]);
    set.SetImagePath(qeNormalRight, files.paths[qeNormalRight]);
    set.NotifyButtons();
    EXPECT_TRUE(b->NormalFace().Empty());
    EXPECT_EQ(b->Height(), 30);

    // The middle arrives: faces and height follow; the hover look stays blank.
    set.SetImagePath(qeNormalMiddle, files.paths[qeNormalMiddle]);
    set.NotifyButtons();
    EXPECT_EQ(b->Height(), 20);
    EXPECT_EQ(b->NormalFace().Pixel(40, 10), kBlue);
    EXPECT_FALSE(b->HitTest(0, 0));

    // A later failed load keeps the picture it had.
    set.SetImagePath(qeNormalMiddle, dir / L"gone.bmp");
    EXPECT_EQ(set.Picture(qeNormalMiddle).Width(), 6);

    // The own-picture button: a missing picture keeps the designed size too.
    Owned<TqeImageButton> own(new TqeImageButton(nullptr));
    own->SetBounds(0, 0, 90, 26);
    own->SetImagePath(qeNormalMiddle, dir / L"missing.bmp");
    EXPECT_EQ(own->Width(), 90);
    EXPECT_EQ(own->Height(), 26);
    // With only the middle, the button takes its width.
    own->SetImagePath(qeNormalMiddle, files.paths[qeNormalMiddle]);
    EXPECT_EQ(own->Width(), 6);
    EXPECT_EQ(own->Height(), 20);
}

TEST(PictureButton, SetGoingAwayDetachesItsButtons) {
    PictureSetFiles files;
    Owned<TPanel> panel(new TPanel(nullptr));
    TqeImageExpandButton* b = nullptr;
    {
        TqeImageList set;
        files.Fill(set);
        b = NewButton(panel.get(), 0, 0, 60, 30);
        b->SetImageList(&set);
    }
    EXPECT_EQ(b->ImageList(), nullptr);
    b->Refresh();   // no set: nothing to read
    EXPECT_EQ(b->Height(), 20);

    TqeImageList set;
    files.Fill(set);
    auto* c = NewButton(panel.get(), 0, 0, 60, 30);
    c->SetImageList(&set);
    c->Free();   // leaves the set
    EXPECT_TRUE(set.Buttons().empty());
}

TEST(PictureButton, GlyphIsDrawnWithoutItsWhitePixelsAndMovesWhenPressed) {
    PictureSetFiles files;
    TqeImageList set;
    files.Fill(set);
    Owned<TPanel> panel(new TPanel(nullptr));
    auto* b = NewButton(panel.get(), 0, 0, 100, 20);
    b->SetImageList(&set);
    TBitmap glyph(21, 17);
    glyph.Fill(kWhite);
    glyph.SetPixel(10, 8, kRed);
    b->SetGlyph(glyph);
    EXPECT_EQ(b->NumGlyphs(), 1);

    // No caption: the glyph alone is centred at ((100 - 21 + 1) / 2, (20 - 17 + 1) / 2).
    TBitmap up = Painted(*b);
    EXPECT_EQ(up.Pixel(40, 2), kBlue);   // white is transparent: the face shows
    EXPECT_EQ(up.Pixel(50, 10), kRed);

    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    b->MouseDown(mbLeft, 0, 50, 10);
    EXPECT_EQ(b->State(), ButtonState::Down);
    TBitmap down = Painted(*b);
    EXPECT_EQ(down.Pixel(51, 11), kRed);
    EXPECT_EQ(down.Pixel(50, 10), kBlue);
    b->MouseMove(0, 150, 10);   // dragged off: up again
    EXPECT_EQ(b->State(), ButtonState::Up);
    b->MouseMove(0, 50, 10);
    b->MouseUp(mbLeft, 0, 50, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->State(), ButtonState::Up);
    b->MouseDown(mbLeft, 0, 50, 10);
    b->MouseUp(mbLeft, 0, 150, 10);   // released outside: no click
    EXPECT_EQ(clicks, 1);

    // A strip of 4 images; one that is not a whole multiple keeps the count.
    b->SetGlyph(uitest::SolidBitmap(84, 21, kRed));
    EXPECT_EQ(b->NumGlyphs(), 4);
    b->SetGlyph(uitest::SolidBitmap(105, 21, kRed));
    EXPECT_EQ(b->NumGlyphs(), 1);
    b->SetNumGlyphs(2);
    b->SetGlyph(uitest::SolidBitmap(80, 21, kRed));
    EXPECT_EQ(b->NumGlyphs(), 2);
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), -1);
    b->SetMargin(3);
    EXPECT_EQ(b->Margin(), 3);
}

TEST(PictureButton, GroupMembersActAsRadioButtons) {
    Owned<TPanel> panel(new TPanel(nullptr));
    TqeImageExpandButton* b[3];
    for (int i = 0; i < 3; ++i) b[i] = NewButton(panel.get(), i * 60, 0, 60, 22);

    b[0]->SetDown(true);   // no group: never down
    EXPECT_FALSE(b[0]->Down());

    for (auto* x : b) x->SetGroupIndex(1);
    b[0]->SetDown(true);
    EXPECT_EQ(b[0]->State(), ButtonState::Exclusive);
    b[1]->SetDown(true);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_EQ(b[0]->State(), ButtonState::Up);
    EXPECT_TRUE(b[1]->Down());
    b[1]->SetDown(false);   // one of the group stays down
    EXPECT_TRUE(b[1]->Down());

    // A click inside toggles Down; with AllowAllUp (told to the whole group) all may be up.
    b[2]->MouseDown(mbLeft, 0, 5, 5);
    b[2]->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_TRUE(b[2]->Down());
    EXPECT_FALSE(b[1]->Down());
    b[1]->SetAllowAllUp(true);
    EXPECT_TRUE(b[2]->AllowAllUp());
    b[2]->SetDown(false);
    EXPECT_FALSE(b[2]->Down());

    // The accelerator presses a group member and clicks it.
    int clicks = 0;
    b[0]->SetCaption(L"&Drives");
    b[0]->OnClick = [&](TComponent*) { ++clicks; };
    EXPECT_FALSE(b[0]->DialogChar(L'x'));
    EXPECT_TRUE(b[0]->DialogChar(L'd'));
    EXPECT_TRUE(b[0]->Down());
    EXPECT_EQ(clicks, 1);
}

TEST(PictureButton, DisabledGlyphIsEmbossedFromItsOutlinePixels) {
    TBitmap glyph(4, 3);
    glyph.Fill(kWhite);
    glyph.SetPixel(1, 1, RGB(0, 0, 0));
    glyph.SetPixel(3, 2, RGB(0, 0, 0));   // its highlight falls off the edge
    const COLORREF bg = RGB(200, 200, 200), hi = RGB(250, 250, 250), sh = RGB(90, 90, 90);
    TBitmap d = MakeDisabledGlyph(glyph, clBlack, bg, hi, sh, true);
    ASSERT_EQ(d.Width(), 4);
    EXPECT_EQ(d.Pixel(1, 1), sh);
    EXPECT_EQ(d.Pixel(2, 2), hi);
    EXPECT_EQ(d.Pixel(3, 2), sh);
    EXPECT_EQ(d.Pixel(0, 0), bg);
    EXPECT_EQ(d.Pixel(2, 1), bg);
    TBitmap flat = MakeDisabledGlyph(glyph, clBlack, bg, hi, sh, false);
    EXPECT_EQ(flat.Pixel(2, 2), bg);
    EXPECT_TRUE(MakeDisabledGlyph(TBitmap(), clBlack, bg, hi, sh, true).Empty());

    // Glyphs drawn without a black outline are embossed from their whole shape.
    TBitmap coloured(4, 3);
    coloured.Fill(kWhite);
    coloured.SetPixel(1, 1, kRed);
    TBitmap shape = MakeDisabledShape(coloured, clWhite, bg, hi, sh);
    EXPECT_EQ(shape.Pixel(1, 1), sh);
    EXPECT_EQ(shape.Pixel(2, 2), hi);
    EXPECT_EQ(shape.Pixel(0, 0), bg);
    EXPECT_EQ(MakeDisabledGlyph(coloured, clBlack, bg, hi, sh, true).Pixel(1, 1), bg);
}

TEST(PictureButton, DisabledButtonShowsItsGlyphGreyedOnItsFace) {
    PictureSetFiles files;
    TqeImageList set;
    files.Fill(set);
    Owned<TPanel> panel(new TPanel(nullptr));
    auto* b = NewButton(panel.get(), 0, 0, 100, 20);
    b->SetImageList(&set);
    TBitmap glyph(21, 17);
    glyph.Fill(kWhite);
    glyph.SetPixel(10, 8, kRed);
    b->SetGlyph(glyph);
    b->SetEnabled(false);
    TBitmap shown = Painted(*b);
    EXPECT_EQ(b->State(), ButtonState::Disabled);
    EXPECT_EQ(shown.Pixel(50, 10), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(shown.Pixel(40, 2), kBlue);   // around the glyph the face still shows

    // With two images the second one is the disabled look.
    TBitmap pair(42, 17);
    pair.Fill(kWhite);
    pair.SetPixel(21 + 10, 8, kGreen);
    b->SetGlyph(pair);
    b->SetNumGlyphs(2);
    EXPECT_EQ(Painted(*b).Pixel(50, 10), kGreen);
}
