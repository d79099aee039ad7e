/*
 * Builds the progress form from a layout table and routes every cancel path into one CancelSwitch:
 * the Cancel button, Escape, and the title bar's close button. Jobs register a stop action through
 * RegisterJob. FormShow clears the switch, and FormClose stops the animation. Cancelling never
 * closes the form itself.
 */
#include "ui/ProgressForm.h"

#include "ui/Animate.h"
#include "ui/DataModule.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/Localize.h"

namespace kv::ui {

TfrmProgress* frmProgress = nullptr;

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"SplitFilesAnimate", .make = Make<TAnimate>, .left = 40, .top = 48, .width = 272, .height = 60},
    // Two lines above the bar, the last one on it: a long step's text wraps.
    {.name = L"labFile", .make = Make<TLabel>, .left = 16, .top = 106, .width = 232, .height = 28,
     .flags = lfFixedSize},
    {.name = L"ProgressBar", .make = Make<TFlatProgressBar>, .left = 16, .top = 136, .width = 228, .height = 16},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .left = 252, .top = 131, .width = 85, .height = 25,
     .tag = -1, .caption = L"Cancel"},
};

} // namespace

TfrmProgress::TfrmProgress(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmProgress");
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"MS Sans Serif");
    Font().SetSize(8);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 353, 170);
    BuildLayout(*this, kLayout);

    auto& animate = Get<TAnimate>(L"SplitFilesAnimate");
    animate.SetCommonAVI(aviCopyFiles);
    animate.SetStopFrame(31);
    // The animation starts off. Nothing in this file turns it on; only FormClose turns it off.
    animate.SetActive(false);
    auto& line = Get<TLabel>(L"labFile");
    line.SetTransparent(true);
    line.SetWordWrap(true);
    // Bottom layout with word wrap keeps the text's last line at the foot of the label, next to
    // the bar, as the text grows to two lines.
    line.SetLayout(tlBottom);
    auto& bar = Get<TFlatProgressBar>(L"ProgressBar");
    bar.SetColorBorder(RGBColor(190, 209, 224));
    bar.SetMin(0);
    // With a range of 0 to 100, callers give progress as a percentage.
    bar.SetMax(100);
    auto& cancel = Get<TqeImageExpandButton>(L"btnCancel");
    UseDialogButtonLook(cancel);
    cancel.OnClick = [this](TComponent* s) { btnCancelClick(s); };
    cancel.SetCancel(true);   // Escape cancels, as the button does

    OnCreate = [this](TComponent* s) { FormCreate(s); };
    OnShow = [this](TComponent* s) { FormShow(s); };
    OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TComponent*) {
        if (frmProgress == this) frmProgress = nullptr;
    };
}

CancelSwitch::Registration TfrmProgress::RegisterJob(std::function<void()> stop) {
    // Register returns the registration, which the caller must keep. If it were dropped at once,
    // Cancel would have nothing to stop.
    return cancel_.Register(std::move(stop));
}

void TfrmProgress::FormCreate(TComponent*) { LocalizeControls(*this); }

void TfrmProgress::FormShow(TComponent*) {
    if (HelpButton()) HelpButton()->SetVisible(false);
    // The title bar's close button cancels the job; the window stays.
    if (CloseButton()) CloseButton()->OnClick = [this](TComponent* s) { Cancel(s); };
    cancel_.Reset();
}

void TfrmProgress::FormClose(TComponent*, TCloseAction&) { Get<TAnimate>(L"SplitFilesAnimate").SetActive(false); }

void TfrmProgress::btnCancelClick(TComponent* sender) { Cancel(sender); }

// Both the button and the close button end up here. Only the switch is set; the form stays open.
void TfrmProgress::Cancel(TComponent*) { cancel_.Cancel(); }

} // namespace kv::ui
