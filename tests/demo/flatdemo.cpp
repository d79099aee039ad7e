// Flat forms on screen, for screenshots under Xvfb: flatdemo [seconds]
// shows a skinned dialog with the shipped title-button pictures and, beside
// it, one whose picture files are missing (the buttons draw their own glyph).
#include <windows.h>

#include <cwchar>
#include <memory>

#include "core/AppDir.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/FlatForm.h"
#include "ui/Layout.h"
#include "ui/Timer.h"

using namespace kv::ui;

namespace {

// Positions are client coordinates of the form; the Split and Cancel buttons sit at the bottom
// right of the 424 x 226 bounds set in the constructor.
const TLayoutItem kSplitLayout[] = {
    {.name = L"labIntro", .make = Make<TLabel>, .left = 24, .top = 44, .width = 380, .height = 28,
     .caption = L"Choose the file to split and the size of each part.\rParts are written beside the file."},
    {.name = L"labFile", .make = Make<TLabel>, .left = 24, .top = 92, .width = 70, .height = 14,
     .caption = L"&File:"},
    {.name = L"edFile", .make = Make<TEdit>, .left = 100, .top = 88, .width = 300, .height = 21,
     .caption = L"C:\\Backups\\mail archive 2004.pst"},
    {.name = L"labSize", .make = Make<TLabel>, .left = 24, .top = 122, .width = 70, .height = 14,
     .caption = L"Part size:"},
    {.name = L"cmbSize", .make = Make<TComboBox>, .left = 100, .top = 118, .width = 160, .height = 21},
    {.name = L"ProgressBar", .make = Make<TFlatProgressBar>, .left = 24, .top = 156, .width = 376, .height = 14},
    {.name = L"btnOK", .make = Make<TFlatButton>, .left = 224, .top = 186, .width = 84, .height = 25,
     .caption = L"&Split"},
    {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 316, .top = 186, .width = 84, .height = 25,
     .caption = L"Cancel"},
};

// The dialog drawn with the shipped title-button pictures, since it is created while
// FlatFormSystem points at bin\Data.
class TfrmSplitDemo : public TFlatForm {
public:
    explicit TfrmSplitDemo(TComponent* owner) : TFlatForm(owner) {
        SetColor(RGBColor(238, 238, 238));
        SetBounds(30, 30, 424, 226);
        BuildLayout(*this, kSplitLayout);
        SetFormCaption(L"Split a file");
        for (const wchar_t* name : {L"labIntro", L"labFile", L"labSize"}) Get<TLabel>(name).SetTransparent(true);
        auto& sizes = Get<TComboBox>(L"cmbSize");
        // A drop-down list style lets the user pick only one of the three listed sizes; index 0
        // shows the first of them.
        sizes.SetStyle(csDropDownList);
        sizes.SetItems({L"1.44 MB (floppy disk)", L"100 MB", L"650 MB (CD)"});
        sizes.SetItemIndex(0);
        Get<TFlatProgressBar>(L"ProgressBar").SetPosition(35);
        Get<TFlatButton>(L"btnOK").SetDefault(true);
        auto& cancel = Get<TFlatButton>(L"btnCancel");
        cancel.SetCancel(true);
        // Cancel closes the form, and SetCancel lets the Escape key trigger the same click.
        cancel.OnClick = [this](TComponent*) { Close(); };
    }
};

// This form is built while a skin system with no pictures is active, so its title buttons have no
// picture files and draw their own glyph.
class TfrmNoticeDemo : public TFlatForm {
public:
    explicit TfrmNoticeDemo(TComponent* owner) : TFlatForm(owner) {
        SetColor(RGBColor(238, 238, 238));
        SetBounds(480, 30, 320, 130);
        // The layout is static so that its items stay alive after the constructor returns, like
        // the file-scope kSplitLayout.
        static const TLayoutItem layout[] = {
            {.name = L"labText", .make = Make<TLabel>, .left = 24, .top = 48, .width = 280, .height = 28,
             .caption = L"The title-button pictures were not found:\rthe buttons draw their own glyph."},
        };
        BuildLayout(*this, layout);
        Get<TLabel>(L"labText").SetTransparent(true);
        SetFormCaption(L"Pictures missing");
        // The help title button is shown so that one more glyph-drawn button appears in the
        // screenshot.
        HelpButton()->Show();
    }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    TApplication& app = Application();
    app.Initialize();
    app.SetTitle(L"Flat form demo");
    // The demo lies in tests-bin, the program's pictures in bin\Data.
    FlatFormSystem = std::make_unique<TFlatFormSystem>(AppDir() + L"..\\bin\\Data\\");
    auto* split = app.CreateForm<TfrmSplitDemo>();
    {
        // The shipped skin system is set aside rather than destroyed, so the split form created
        // from it keeps a live system to draw from.
        auto shipped = std::move(FlatFormSystem);
        FlatFormSystem = std::make_unique<TFlatFormSystem>(AppDir() + L"no pictures here\\");
        // The notice is owned by the split form, not by the application, and it is constructed
        // only while the picture-less system is current.
        auto* notice = MakeForm<TfrmNoticeDemo>(split);
        // Assigning back destroys the temporary system; the shipped one is current again before
        // either form is shown.
        FlatFormSystem = std::move(shipped);
        split->ShowFlat();
        notice->ShowFlat();
    }
    // A missing, empty or non-numeric argument gives 0 seconds, and the demo then runs until it is
    // closed.
    int seconds = cmd && *cmd ? static_cast<int>(std::wcstol(cmd, nullptr, 10)) : 0;
    TTimer quit(nullptr);
    quit.SetEnabled(seconds > 0);
    // The interval matters only when the timer is enabled; for example 5 seconds gives 5000 ms.
    quit.SetInterval(static_cast<UINT>(seconds > 0 ? seconds * 1000 : 1000));
    quit.OnTimer = [&](TComponent*) { app.Terminate(); };
    app.Run();
    // Forms are shut down before the skin system is released, because they draw from it.
    app.Shutdown();
    FlatFormSystem.reset();
    return app.ExitCode();
}
