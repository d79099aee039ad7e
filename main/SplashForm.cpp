/*
 * A small splash window that stays on top, centred on the desktop, with one status label.
 * ShowStatus sets the label's text, appends the text to the start-up log, repaints and then pumps
 * pending messages, so each line appears even while the start keeps the thread busy.
 * ShowSplashStatus goes through the global frmSplash and does nothing while that is null.
 */
#include "SplashForm.h"

#include "core/AppDir.h"
#include "core/Language.h"
#include "ui/Application.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"

using namespace kv::ui;

namespace kvn {

TfrmSplash* frmSplash = nullptr;

namespace {
const TLayoutItem kSplashLayout[] = {
    {.name = L"labStatus", .make = Make<TLabel>, .left = 24, .top = 48, .width = 260, .height = 14},
};
} // namespace

TfrmSplash::TfrmSplash(TComponent* owner) : TFlatForm(owner), log_(AppDir() + kStartupLogFile) {
    SetName(L"frmSplash");
    SetPosition(poDesktopCenter);
    SetFormStyle(fsStayOnTop);
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    Font().SetColor(RGBColor(2, 76, 150));
    SetClientSize(307, 89);
    BuildLayout(*this, kSplashLayout);
    labStatus = &Get<TLabel>(L"labStatus");
    labStatus->SetTransparent(true);
    labStatus->SetShowAccelChar(false);
    // Nothing closes the splash window but the start-up itself.
    CloseButton()->Hide();
    HelpButton()->Hide();
    SetFormCaption(kv::CurrentLanguage().GetComponentText(L"frmSplash", L"Caption"));
}

TfrmSplash::~TfrmSplash() {
    // The global is cleared only when it still points at this window, so destroying some other
    // splash instance leaves the current pointer untouched.
    if (frmSplash == this) frmSplash = nullptr;
}

void TfrmSplash::ShowStatus(std::wstring_view text) {
    labStatus->SetCaption(std::wstring(text));
    log_.Add(text);
    Repaint();
    // Without this pump the repaint would wait until the start-up returns to the message loop.
    Application().ProcessMessages();
}

void ShowSplashStatus(std::wstring_view text) {
    if (frmSplash) frmSplash->ShowStatus(text);
}

} // namespace kvn
