// LocalizeControls over real control trees (no windows needed): texts from
// the language file, glyphs from the data module by Tag, picture paths
// rebased onto the program folder.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "UiTestSupport.h"
#include "core/AppDir.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/DataModule.h"
#include "ui/GraphicControls.h"
#include "ui/ImageButton.h"
#include "ui/Localize.h"

using namespace kv::ui;
using kv::TLanguage;
using uitest::Owned;

namespace {

const char kLanguage[] =
    "[labTitle]\r\n"
    "Caption=First|second\r\n"
    "[btnScan]\r\n"
    "Caption=Scan|now\r\n"
    "[btnKeep]\r\n"
    "Caption=Keep\r\n"
    "[chkShred]\r\n"
    "Caption=Shred|files\r\n"
    "[Label1]\r\n"
    "Caption=from the file\r\n";

template <typename T>
T* Add(TWinControl* parent, const wchar_t* name, TComponent* owner) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

TBitmap GlyphNumber(int index) {
    TBitmap g;
    EXPECT_TRUE(frmDM->GlyphPicture(index, g)) << index;
    return g;
}

} // namespace

TEST(LocalizeControls, TextsAndGlyphsReachControlsInNestedContainers) {
    TLanguage lang;
    lang.LoadLanguageText(kLanguage);
    CreateDataModule();
    ASSERT_EQ(frmDM->ilGlyphs().Count(), 22);

    Owned<TForm> form(new TForm(nullptr));
    form->SetName(L"frmTest");
    TForm* f = form.get();
    auto* panel = Add<TPanel>(f, L"pnlMain", f);
    auto* title = Add<TLabel>(panel, L"labTitle", f);
    title->SetCaption(L"design");
    auto* scan = Add<TqeImageExpandButton>(panel, L"btnScan", f);
    scan->SetImageList(&frmDM->qeILInside());
    scan->SetTag(21);
    auto* keep = Add<TqeImageExpandButton>(panel, L"btnKeep", f);
    keep->SetTag(22);
    TBitmap own = uitest::SolidBitmap(21, 17, RGB(220, 0, 0));
    keep->SetGlyph(own);
    auto* zero = Add<TqeImageExpandButton>(f, L"btnZero", f);   // Tag 0, no section
    auto* none = Add<TqeImageExpandButton>(f, L"btnNone", f);
    none->SetTag(-1);
    auto* missing = Add<TLabel>(f, L"labMissing", f);
    missing->SetCaption(L"design text");
    auto* unnamed = Add<TLabel>(f, L"", f);
    unnamed->SetCaption(L"no name");
    auto* check = Add<TFlatCheckBox>(f, L"chkShred", f);
    Add<TPanel>(f, L"pnlEmpty", f);
    auto* plain = Add<TFlatButton>(f, L"btnKeepToo", f);   // buttons of other kinds are the form's business
    plain->SetCaption(L"design");

    LocalizeControls(*f, LocalizePass::Creation, &lang);

    EXPECT_EQ(title->Caption(), L"First\rsecond");   // "|" breaks a label's lines
    EXPECT_EQ(check->Caption(), L"Shred\rfiles");
    EXPECT_EQ(scan->Caption(), L"Scan|now");         // and is drawn as it is on a button
    EXPECT_EQ(scan->Hint(), L"Scan|now");
    EXPECT_EQ(zero->Caption(), L"btnZero");          // no section: the button's own name
    EXPECT_EQ(missing->Caption(), L"design text");   // no section: a label keeps its text
    EXPECT_EQ(unnamed->Caption(), L"no name");
    EXPECT_EQ(plain->Caption(), L"design");

    EXPECT_TRUE(SamePixels(scan->Glyph(), GlyphNumber(21)));   // Tag 21: the last glyph
    EXPECT_TRUE(SamePixels(zero->Glyph(), GlyphNumber(0)));    // the default Tag 0: the first
    EXPECT_FALSE(SamePixels(GlyphNumber(0), GlyphNumber(21)));
    EXPECT_TRUE(SamePixels(keep->Glyph(), own));               // Tag 22 keeps its glyph
    EXPECT_TRUE(none->Glyph().Empty());
    // The glyph's background is pure white, which the button leaves out.
    EXPECT_EQ(scan->Glyph().Pixel(0, 0), RGB(255, 255, 255));

    // Without a file nothing changes but the buttons are still refreshed.
    TLanguage empty;
    title->SetCaption(L"again");
    LocalizeControls(*f, LocalizePass::Creation, &empty);
    EXPECT_EQ(title->Caption(), L"again");
}

// Controls made after the form was localized (a page built when first
// needed) come out as a walk of the whole form would leave them, and what
// the program set meanwhile stays.
TEST(LocalizeControls, ControlsMadeLaterMatchAWholeFormWalk) {
    TLanguage lang;
    lang.LoadLanguageText(kLanguage);
    CreateDataModule();
    auto build = [](TForm* f, TWinControl* parent) {
        auto* panel = Add<TPanel>(parent, L"pnlMain", f);
        Add<TLabel>(panel, L"labTitle", f)->SetCaption(L"design");
        auto* scan = Add<TqeImageExpandButton>(panel, L"btnScan", f);
        scan->SetImageList(&frmDM->qeILInside());
        scan->SetTag(21);
        Add<TFlatCheckBox>(parent, L"chkShred", f);
        Add<TLabel>(parent, L"labMissing", f)->SetCaption(L"design text");
    };
    Owned<TForm> whole(new TForm(nullptr));
    whole->SetName(L"frmTest");
    build(whole.get(), whole.get());
    LocalizeControls(*whole, LocalizePass::Creation, &lang);

    Owned<TForm> later(new TForm(nullptr));
    later->SetName(L"frmTest");
    auto* early = Add<TLabel>(later.get(), L"Label1", later.get());
    LocalizeControls(*later, LocalizePass::Creation, &lang);
    early->SetCaption(L"set by the program");
    const int first = later->ComponentCount();
    build(later.get(), later.get());
    LocalizeComponentsFrom(*later, first, &lang);

    EXPECT_EQ(early->Caption(), L"set by the program");
    for (const wchar_t* name : {L"labTitle", L"chkShred", L"labMissing", L"btnScan"})
        EXPECT_EQ(later->Get<TControl>(name).Caption(), whole->Get<TControl>(name).Caption()) << name;
    EXPECT_EQ(later->Get<TControl>(L"labTitle").Caption(), L"First\rsecond");
    const auto& scan = later->Get<TqeImageExpandButton>(L"btnScan");
    EXPECT_EQ(scan.Hint(), L"Scan|now");
    EXPECT_TRUE(SamePixels(scan.Glyph(), GlyphNumber(21)));
    EXPECT_TRUE(SamePixels(scan.Glyph(), whole->Get<TqeImageExpandButton>(L"btnScan").Glyph()));
}

TEST(LocalizeControls, FirstShowingLeavesRunTimeTextsAlone) {
    TLanguage lang;
    lang.LoadLanguageText(kLanguage);
    Owned<TForm> form(new TForm(nullptr));
    form->SetName(L"frmFlatMessageBox");
    auto* text = Add<TLabel>(form.get(), L"Label1", form.get());
    text->SetCaption(L"Delete 3 files?");
    LocalizeControls(*form, LocalizePass::FirstShowing, &lang);
    EXPECT_EQ(text->Caption(), L"Delete 3 files?");
    LocalizeControls(*form, LocalizePass::Creation, &lang);
    EXPECT_EQ(text->Caption(), L"from the file");
}

TEST(LocalizeControls, PicturePathsAreRebasedOntoTheProgramFolderOnce) {
    Owned<TForm> form(new TForm(nullptr));
    auto* set = new TqeImageList(form.get());
    set->SetName(L"qeILTest");
    // The tests' folder is a sibling of the program folder: this layout path
    // lands on a real picture of it once rebased.
    const std::wstring viaTests = L"..\\Bin\\..\\bin\\Data\\Buttons\\Inside\\but.m.bmp";
    set->SetLayoutPath(qeNormalLeft, L"..\\Bin\\Data\\Buttons\\Inside\\but.l.bmp");
    set->SetLayoutPath(qeNormalMiddle, viaTests);
    set->SetLayoutPath(qeNormalRight, L".\\but.r.bmp");
    set->SetLayoutPath(qeHoverLeft, L"C:\\kvtest\\but.o.l.bmp");
    set->SetLayoutPath(qeHoverMiddle, L"..\\Bin");   // shorter than the prefix
    auto* button = Add<TqeImageExpandButton>(form.get(), L"btnRebased", form.get());
    button->SetBounds(0, 0, 90, 40);
    button->SetImageList(set);
    EXPECT_EQ(button->Height(), 40);   // nothing loaded yet

    LocalizeControls(*form);

    EXPECT_EQ(set->ImagePath(qeNormalLeft), AppDir() + L"Data\\Buttons\\Inside\\but.l.bmp");
    EXPECT_EQ(set->ImagePath(qeNormalMiddle), AppDir() + L"..\\bin\\Data\\Buttons\\Inside\\but.m.bmp");
    EXPECT_EQ(set->ImagePath(qeNormalRight), L".\\but.r.bmp");
    EXPECT_EQ(set->ImagePath(qeHoverLeft), L"C:\\kvtest\\but.o.l.bmp");
    EXPECT_EQ(set->ImagePath(qeHoverMiddle), AppDir());
    EXPECT_EQ(set->ImagePath(qeHoverRight), L"");
    EXPECT_EQ(set->Picture(qeNormalMiddle).Height(), 22);   // loaded from the new place
    EXPECT_EQ(button->Height(), 22);                        // and the set's buttons refreshed

    // A second pass rebases nothing further.
    LocalizeControls(*form);
    EXPECT_EQ(set->ImagePath(qeNormalLeft), AppDir() + L"Data\\Buttons\\Inside\\but.l.bmp");

    // The own-picture button: only its two middle paths.
    auto* own = Add<TqeImageButton>(form.get(), L"btnOwn", form.get());
    own->SetImagePath(qeNormalLeft, L"..\\Bin\\left.bmp");
    own->SetImagePath(qeNormalMiddle, viaTests);
    own->SetImagePath(qeHoverMiddle, L"..\\Bin\\Data\\hover.bmp");
    LocalizeControls(*form);
    EXPECT_EQ(own->ImagePath(qeNormalLeft), L"..\\Bin\\left.bmp");
    EXPECT_EQ(own->ImagePath(qeHoverMiddle), AppDir() + L"Data\\hover.bmp");
    EXPECT_EQ(own->Height(), 22);
    EXPECT_EQ(own->Width(), 8);   // caps missing: the middle picture's width
}

TEST(DataModule, HoldsTheThreeSetsOnTheProgramFolder) {
    TfrmDM& dm = CreateDataModule();
    EXPECT_EQ(&dm, frmDM);
    EXPECT_EQ(&CreateDataModule(), &dm);   // one per program
    EXPECT_EQ(dm.qeILInside().ImagePath(qeNormalLeft), AppDir() + L"Data\\Buttons\\Inside\\but.l.bmp");
    EXPECT_EQ(dm.qeILBig().ImagePath(qeHoverMiddle), AppDir() + L"Data\\Buttons\\Main\\big.o.m.bmp");
    EXPECT_EQ(dm.qeILTop().ImagePath(qeNormalRight), AppDir() + L"Data\\Buttons\\Main\\top.r.bmp");
    EXPECT_EQ(dm.qeILInside().Font().Color(), RGBColor(2, 76, 150));
    EXPECT_TRUE(dm.qeILBig().Font().Bold());
    EXPECT_EQ(dm.ilGlyphs().Width(), 21);
    EXPECT_EQ(dm.ilGlyphs().Height(), 17);
    dm.Free();
    EXPECT_EQ(frmDM, nullptr);
}

// The dialog look keeps the glyph a layout gave a button (the scheduler's
// Run now); a button made in code, at Tag 0, would show the first glyph.
TEST(DataModule, DialogButtonLookKeepsALaidOutGlyph) {
    CreateDataModule();
    Owned<TForm> form(new TForm(nullptr));
    auto* made = new TqeImageExpandButton(form.get());
    auto* laidOut = new TqeImageExpandButton(form.get());
    laidOut->SetTag(15);
    UseDialogButtonLook(*made);
    UseDialogButtonLook(*laidOut);
    EXPECT_EQ(made->Tag(), -1);
    EXPECT_EQ(laidOut->Tag(), 15);
    EXPECT_EQ(laidOut->ImageList(), &frmDM->qeILBig());
    frmDM->Free();
}
