/*
 * Builds the please-wait form from a layout table and wires up its events. ShowWait sets the text
 * and the Cancel button, shows the form and paints it. FormShow sets the localized title, restarts
 * the animation and clears the cancel switch. The Cancel button fires the switch and closes the
 * form. OnDestroy clears the global pointer only if it still points at this form.
 */
#include "ui/PleaseWaitForm.h"

#include "core/Language.h"
#include "core/TreeSearchEngine.h"
#include "ui/Animate.h"
#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/Layout.h"
#include "ui/Localize.h"

namespace kv::ui {

TfrmPleaseWait* frmPleaseWait = nullptr;

namespace {

// BuildLayout makes the controls from this table, and Get later finds them by name, so every name
// here must match those lookups.
const TLayoutItem kLayout[] = {
    {.name = L"Animate", .make = Make<TAnimate>, .left = 16, .top = 26, .width = 304, .height = 60},
    {.name = L"labPleaseWait", .make = Make<TLabel>, .left = 16, .top = 98, .caption = L"Please Wait ..."},
    {.name = L"labText", .make = Make<TLabel>, .left = 16, .top = 122, .width = 305, .height = 14,
     .flags = lfFixedSize},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .left = 244, .top = 92, .width = 78, .height = 25,
     .tag = -1, .caption = L"Cancel"},
};

} // namespace

TfrmPleaseWait::TfrmPleaseWait(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmPleaseWait");
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Arial");
    Font().SetSize(8);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 338, 146);
    SetText(L"Please Wait ...");
    BuildLayout(*this, kLayout);

    auto& animate = Get<TAnimate>(L"Animate");
    animate.SetCommonAVI(aviDeleteFile);
    animate.SetStopFrame(24);
    auto& title = Get<TLabel>(L"labPleaseWait");
    title.Font().SetStyle(fsBold);
    title.SetTransparent(true);
    Get<TLabel>(L"labText").SetTransparent(true);
    auto& cancel = Get<TqeImageExpandButton>(L"btnCancel");
    UseDialogButtonLook(cancel);
    cancel.OnClick = [this](TComponent* s) { btnCancelClick(s); };

    OnCreate = [this](TComponent* s) { FormCreate(s); };
    OnShow = [this](TComponent* s) { FormShow(s); };
    OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TComponent*) {
        if (frmPleaseWait == this) frmPleaseWait = nullptr;
    };
}

CancelSwitch::Registration TfrmPleaseWait::RegisterSearchEngine(kv::TTreeSearchEngine& engine) {
    // engine is captured by reference, and its Stop flag is only set while the returned
    // registration is kept alive. The caller therefore keeps the engine alive at least that long.
    return cancel_.Register([&engine] { engine.Stop = true; });
}

void TfrmPleaseWait::ShowWait(const std::wstring& text, bool cancelVisible) {
    Get<TAnimate>(L"Animate").SetActive(true);
    Get<TLabel>(L"labText").SetCaption(text);
    if (HelpButton()) HelpButton()->SetVisible(false);
    Get<TqeImageExpandButton>(L"btnCancel").SetVisible(cancelVisible);
    ShowFlat();
    // Painted now, animation included: the job that shows it may not pump
    // for a while, and an unpainted child shows black until it does.
    PaintAllNow();
}

void TfrmPleaseWait::FormCreate(TComponent*) { LocalizeControls(*this); }

void TfrmPleaseWait::FormShow(TComponent*) {
    // The caption and the title label both take the localized sPleaseWait text, replacing the
    // caption set in the constructor.
    const std::wstring title = CurrentLanguage().GetMessage(L"sPleaseWait");
    SetFormCaption(title);
    Get<TLabel>(L"labPleaseWait").SetCaption(title);
    Get<TAnimate>(L"Animate").SetActive(true);
    // The switch is reset on every showing, so a cancel from the last job does not carry over into
    // the next one.
    cancel_.Reset();
}

void TfrmPleaseWait::FormClose(TComponent*, TCloseAction&) {
    Get<TAnimate>(L"Animate").SetActive(false);
}

void TfrmPleaseWait::btnCancelClick(TComponent*) {
    // The walk only reads its flag at its next folder: nothing here waits for it.
    cancel_.Cancel();
    Close();
}

} // namespace kv::ui
