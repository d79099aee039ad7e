/*
 * Builds the data module form with three button picture sets, each given six layout paths and a
 * bold Verdana font, plus one glyph list cut from a resource strip. The global frmDM is set only
 * by CreateDataModule and cleared by the form's own OnDestroy, so callers test it for nullptr, as
 * UseDialogButtonLook does.
 */
#include "ui/DataModule.h"

#include "ui/Application.h"
#include "ui/Localize.h"

namespace kv::ui {

TfrmDM* frmDM = nullptr;

namespace {

struct SetLayout {
    const wchar_t* name;
    const wchar_t* folder;   // below the development tree's program folder
    const wchar_t* stem;
    int fontHeight;          // character height in pixels
    TColor fontColor;
};

// Each entry builds one set; for example, qeILBig's fourth piece path becomes
// ..\Bin\Data\Buttons\Main\big.o.l.bmp.
const SetLayout kSets[] = {
    {L"qeILInside", L"..\\Bin\\Data\\Buttons\\Inside\\", L"but", 11, RGBColor(2, 76, 150)},
    {L"qeILBig", L"..\\Bin\\Data\\Buttons\\Main\\", L"big", 13, clWhite},
    {L"qeILTop", L"..\\Bin\\Data\\Buttons\\Main\\", L"top", 13, clWhite},
};

// File name endings in TqePictureIndex order.
const wchar_t* const kPieces[qePictureCount] = {L".l.bmp", L".m.bmp", L".r.bmp", L".o.l.bmp", L".o.m.bmp", L".o.r.bmp"};

} // namespace

TfrmDM::TfrmDM(TComponent* owner) : TForm(owner) {
    SetName(L"frmDM");
    for (const SetLayout& s : kSets) {
        auto* set = new TqeImageList(this);
        set->SetName(s.name);
        for (int i = 0; i < qePictureCount; ++i)
            set->SetLayoutPath(i, std::wstring(s.folder) + s.stem + kPieces[i]);
        TFont font;
        font.SetName(L"Verdana");
        // A negative height asks Windows for that character height, leaving out the internal
        // leading.
        font.SetHeight(-s.fontHeight);
        font.SetStyle(fsBold);
        font.SetColor(s.fontColor);
        set->SetFont(font);
    }
    auto* glyphs = new TImageList(this, kGlyphWidth, kGlyphHeight);
    glyphs->SetName(L"ilGlyphs");
    TBitmap strip;
    // A program built without its pictures still runs, with no glyphs.
    try {
        strip.LoadFromResource(Application().Instance(), L"ilGlyphs");
        // White pixels of the strip become the transparent mask of each glyph.
        glyphs->AddMasked(strip, RGB(255, 255, 255));
    } catch (const EUiError&) {
    }
    OnCreate = [this](TComponent*) { LocalizeControls(*this); };
    OnDestroy = [this](TComponent*) {
        // The global is cleared only while it still points at this form, so destroying some other
        // instance leaves it alone.
        if (frmDM == this) frmDM = nullptr;
    };
}

bool TfrmDM::GlyphPicture(int index, TBitmap& out) const { return ilGlyphs().GetBitmap(index, out, clWhite); }

void UseDialogButtonLook(TqeImageExpandButton& button) {
    button.SetImageList(frmDM ? &frmDM->qeILBig() : nullptr);
    button.SetCursor(crHandPoint);
    if (button.Tag() == 0) button.SetTag(-1);
}

TfrmDM& CreateDataModule() {
    if (!frmDM) {
        frmDM = new TfrmDM(&Application());
        frmDM->AfterConstruction();
    }
    return *frmDM;
}

} // namespace kv::ui
