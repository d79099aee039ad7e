/*
 * Builds the about box from a layout table holding a background picture, four labels and an OK
 * button, then styles the labels and the button. When the form is created, FormCreate localizes
 * the texts and loads the about picture; a picture that loads gives the window its own size
 * instead of the 450 by 310 design size.
 */
#include "AboutForm.h"

#include "core/AppDir.h"
#include "core/Language.h"
#include "logic/Toolbar.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/Localize.h"

using namespace kv::ui;

namespace kvn {

namespace {
// The texts stand on the light lower part of the picture; the language file
// gives them (the design texts show only without one).
const TLayoutItem kAboutLayout[] = {
    {.name = L"imgBG", .make = Make<TImage>, .left = 0, .top = 0, .width = 450, .height = 310},
    {.name = L"labProduct", .make = Make<TLabel>, .left = 24, .top = 140, .width = 402, .height = 24,
     .caption = L"System Keelhaven 2"},
    {.name = L"labVersion", .make = Make<TLabel>, .left = 24, .top = 170, .width = 402, .height = 16,
     .caption = L"Version 2.0"},
    {.name = L"labPurpose", .make = Make<TLabel>, .left = 24, .top = 200, .width = 402, .height = 48,
     .caption = L"Cleans, tunes and backs up your computer: junk and duplicate files, the registry, "
                L"internet traces, start-up programs, backups and file splitting in one place."},
    {.name = L"labRights", .make = Make<TLabel>, .left = 24, .top = 284, .width = 402, .height = 14,
     .caption = L"Keelhaven Software. All rights reserved."},
    {.name = L"btnOK", .make = Make<TFlatButton>, .left = 356, .top = 281, .width = 70, .height = 22,
     .caption = L"OK"},
};
} // namespace

TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner) {
    SetName(L"frmAbout");
    SetText(kAboutTitle);
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    Font().SetColor(RGBColor(2, 76, 150));
    SetClientSize(450, 310);
    BuildLayout(*this, kAboutLayout);
    imgBG = &Get<TImage>(L"imgBG");
    // The labels are transparent so the picture shows behind them, and an ampersand shows as
    // written.
    for (const wchar_t* name : {L"labProduct", L"labVersion", L"labPurpose", L"labRights"}) {
        auto& label = Get<TLabel>(name);
        label.SetTransparent(true);
        label.SetShowAccelChar(false);
    }
    auto& product = Get<TLabel>(L"labProduct");
    product.Font().SetStyle(kv::ui::fsBold);
    product.Font().SetHeight(-17);
    auto& purpose = Get<TLabel>(L"labPurpose");
    purpose.SetAutoSize(false);
    purpose.SetWordWrap(true);
    // The box is set again once auto-sizing is off, so the wrapped text keeps the table's 402 by
    // 48.
    purpose.SetBounds(24, 200, 402, 48);
    Get<TLabel>(L"labRights").Font().SetColor(RGBColor(110, 126, 145));
    auto& ok = Get<TFlatButton>(L"btnOK");
    ok.SetModalResult(mrOk);
    // Being both default and cancel, the button closes the box with mrOk on Enter as well as
    // Escape.
    ok.SetDefault(true);
    ok.SetCancel(true);
    OnCreate = [this](TComponent*) { FormCreate(); };
}

// A window with only the system menu: no minimize or maximize box.
void TfrmAbout::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.style &= ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

// The picture sizes the window; without it the window keeps its design size.
void TfrmAbout::FormCreate() {
    LocalizeControls(*this);
    Get<TFlatButton>(L"btnOK").SetCaption(kv::CurrentLanguage().GetComponentText(L"btnOK", L"Caption"));
    GuardedCall([&] {
        // Sending the image to the back keeps the labels painted over it. Any failure inside
        // GuardedCall leaves the design size.
        imgBG->SendToBack();
        TBitmap picture;
        // If the picture does not load, the window keeps its 450 by 310 design size.
        if (!picture.TryLoadFromFile(AppDir() + kAboutPicture)) return;
        imgBG->SetPicture(picture);
        imgBG->SetBounds(0, 0, picture.Width(), picture.Height());
        SetClientSize(picture.Width(), picture.Height());
    });
}

} // namespace kvn
