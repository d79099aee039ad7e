// The dialogs of the flat form kit on screen, for screenshots under Xvfb:
// dialogdemo [seconds] [query]. A flat form with picture buttons, the
// progress and please-wait windows, and over them a message box (or, with
// "query", the input query). The pictures and the language file are the
// program folder's (build/bin), a sibling of this program's folder.
#include <windows.h>

#include <string>

#include "DemoSupport.h"
#include "core/Language.h"
#include "ui/Animate.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatForm.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/InputQueryForm.h"
#include "ui/Layout.h"
#include "ui/Localize.h"
#include "ui/PleaseWaitForm.h"
#include "ui/ProgressForm.h"
#include "ui/Timer.h"

using namespace kv::ui;

namespace {

const TLayoutItem kRestoreLayout[] = {
    {.name = L"labIntro", .make = Make<TLabel>, .left = 24, .top = 44, .width = 400, .height = 28,
     .caption = L"Choose the backup to restore. Its files go back to the\rfolders they were saved from."},
    {.name = L"labBackup", .make = Make<TLabel>, .left = 24, .top = 92, .width = 60, .height = 14,
     .caption = L"Backup:"},
    {.name = L"edBackup", .make = Make<TEdit>, .left = 90, .top = 88, .width = 330, .height = 21,
     .caption = L"C:\\Backups\\Documents 2004-03-12.zip"},
    {.name = L"chkFolders", .make = Make<TFlatCheckBox>, .left = 90, .top = 120, .width = 300, .height = 17,
     .caption = L"Restore the folder structure"},
    {.name = L"btnAddFolder", .make = Make<TqeImageExpandButton>, .left = 90, .top = 150, .width = 120,
     .height = 22, .tag = 2, .caption = L"Add folder"},
    {.name = L"btnRemove", .make = Make<TqeImageExpandButton>, .left = 218, .top = 150, .width = 100,
     .height = 22, .tag = 13, .caption = L"Remove"},
    {.name = L"btnOk", .make = Make<TqeImageExpandButton>, .left = 236, .top = 206, .width = 85, .height = 25,
     .tag = -1},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .left = 329, .top = 206, .width = 85,
     .height = 25, .tag = -1},
};

class TfrmRestoreDemo : public TFlatForm {
public:
    explicit TfrmRestoreDemo(TComponent* owner) : TFlatForm(owner) {
        SetName(L"frmRestoreDemo");
        SetColor(RGBColor(238, 238, 238));
        SetBounds(20, 20, 446, 246);
        BuildLayout(*this, kRestoreLayout);
        SetFormCaption(L"Restore a backup");
        for (const wchar_t* name : {L"labIntro", L"labBackup"}) Get<TLabel>(name).SetTransparent(true);
        Get<TFlatCheckBox>(L"chkFolders").SetChecked(true);
        for (const wchar_t* name : {L"btnAddFolder", L"btnRemove"})
            Get<TqeImageExpandButton>(name).SetImageList(&frmDM->qeILInside());
        for (const wchar_t* name : {L"btnOk", L"btnCancel"}) UseDialogButtonLook(Get<TqeImageExpandButton>(name));
        // Glyphs and the OK / Cancel captions as every form gets them; the
        // language file has no section for the demo's own buttons, so their
        // captions are set again after the first showing's localization.
        LocalizeControls(*this);
        OnShow = [this](TComponent*) {
            for (const TLayoutItem& item : kRestoreLayout)
                if (item.tag >= 0 && item.make == Make<TqeImageExpandButton>)
                    Get<TControl>(item.name).SetCaption(item.caption);
        };
    }
};

// Moves the modal box, once it is up, beside the other windows.
void PlaceWhenShown(TTimer& timer, int left, int top) {
    timer.SetInterval(50);
    timer.OnTimer = [&timer, left, top](TComponent*) {
        for (TForm* f : Application().Forms()) {
            auto* box = dynamic_cast<TFlatForm*>(f);
            if (!box || !box->Modal() || !box->Showing()) continue;
            box->SetBounds(left, top, box->Width(), box->Height());
            timer.SetEnabled(false);
        }
    };
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    TApplication& app = Application();
    app.Initialize();
    app.SetTitle(L"System Keelhaven 2");
    kv::CurrentLanguage().LoadLanguageFile(demo::ProgramFolder() + L"Languages\\english.lng");
    FlatFormSystem = std::make_unique<TFlatFormSystem>(demo::ProgramFolder() + L"Data\\");
    demo::PointSetsAtProgramFolder(CreateDataModule());
    const demo::Args args = demo::ParseArgs(cmd);
    demo::QuitTimer quit(args.seconds);

    auto* restore = app.CreateForm<TfrmRestoreDemo>();
    frmProgress = app.CreateForm<TfrmProgress>();
    frmPleaseWait = app.CreateForm<TfrmPleaseWait>();
    restore->ShowFlat();

    frmProgress->SetPosition(poDesigned);
    frmProgress->SetBounds(486, 20, frmProgress->Width(), frmProgress->Height());
    frmProgress->SetFormCaption(L"Backup");
    frmProgress->Get<TLabel>(L"labFile").SetCaption(L"Letters\\to the bank 2004.doc");
    frmProgress->Get<TFlatProgressBar>(L"ProgressBar").SetPosition(60);
    frmProgress->Get<TAnimate>(L"SplitFilesAnimate").SetActive(true);
    frmProgress->ShowFlat();

    frmPleaseWait->SetPosition(poDesigned);
    frmPleaseWait->SetBounds(486, 206, frmPleaseWait->Width(), frmPleaseWait->Height());
    frmPleaseWait->ShowWait(L"C:\\Windows\\Temp\\~setup.log", true);

    // The modal dialog opens once the message loop runs.
    TTimer place(nullptr), open(nullptr);
    PlaceWhenShown(place, 20, 376);
    open.SetInterval(100);
    open.OnTimer = [&](TComponent*) {
        open.SetEnabled(false);
        if (args.mode.find(L"query") != std::wstring::npos) {
            std::wstring size = L"1440";
            FlatInputQuery(L"Split", L"Size of each part (KB):", size, 255, L"");
        } else {
            ShowFlatMessage(restore, L"Restore",
                            L"The file C:\\Documents\\report.doc already exists.\r"
                            L"Replace it with the one from the backup?",
                            1, 2);
        }
    };
    app.Run();
    app.Shutdown();
    FlatFormSystem.reset();
    return app.ExitCode();
}
