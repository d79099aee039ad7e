// Pictures of the work windows for review, not a check: run by
// scripts/screenshots.sh. The progress window is taken as a job shows it,
// then with its animation moving; then the please-wait window, and a notice
// whose long lines (a path without blanks) the message box wraps.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "core/Language.h"
#include "demo/DemoSupport.h"
#include "support/Screenshot.h"
#include "ui/Animate.h"
#include "ui/DataModule.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/PleaseWaitForm.h"
#include "ui/ProgressForm.h"
#include "ui/ImageExpandButton.h"

using namespace kv::ui;
using uitest::Owned;
using uitest::PumpFor;

TEST(WorkWindowsScreenshots, DISABLED_ProgressAndPleaseWait) {
    kv::CurrentLanguage().LoadLanguageFile(demo::ProgramFolder() + L"Languages\\english.lng");
    uitest::SkinScope skin;
    demo::PointSetsAtProgramFolder(CreateDataModule());

    // As a job shows it (its picture standing still, the please-wait text as
    // title), then with the picture moving.
    Owned<TfrmProgress> progress(MakeForm<TfrmProgress>(&Application()));
    progress->SetPosition(poDesigned);
    progress->SetBounds(40, 40, progress->Width(), progress->Height());
    progress->SetFormCaption(kv::CurrentLanguage().GetMessage(L"sPleaseWait"));
    progress->Get<TLabel>(L"labFile").SetCaption(L"Letters\\to the bank 2004.doc");
    progress->Get<TFlatProgressBar>(L"ProgressBar").SetPosition(40);
    auto& animate = progress->Get<TAnimate>(L"SplitFilesAnimate");
    animate.SetCommonAVI(aviCopyFiles);
    animate.SetActive(false);
    progress->ShowFlat();
    PumpFor(650);
    kvtest::SaveWindowPicture(progress->Handle(), L"progress");
    animate.SetActive(true);
    PumpFor(350);
    kvtest::SaveWindowPicture(progress->Handle(), L"progress-later");
    progress->Close();

    // A long step's text without a picture, as the duplicate finder's post-pass shows it.
    animate.SetActive(false);
    animate.SetVisible(false);
    progress->Get<TLabel>(L"labFile").SetCaption(kv::CurrentLanguage().GetMessage(L"sDuplicateFilesSelecting"));
    progress->ShowFlat();
    PumpFor(350);
    kvtest::SaveWindowPicture(progress->Handle(), L"progress-long-step");
    progress->Close();

    Owned<TfrmPleaseWait> wait(MakeForm<TfrmPleaseWait>(&Application()));
    wait->SetPosition(poDesigned);
    wait->SetBounds(40, 40, wait->Width(), wait->Height());
    wait->ShowWait(L"C:\\Windows\\Temp\\~setup.log", true);
    PumpFor(850);
    kvtest::SaveWindowPicture(wait->Handle(), L"please-wait");
    wait->Close();
}

TEST(WorkWindowsScreenshots, DISABLED_LongNotice) {
    kv::CurrentLanguage().LoadLanguageFile(demo::ProgramFolder() + L"Languages\\english.lng");
    uitest::SkinScope skin;
    demo::PointSetsAtProgramFolder(CreateDataModule());
    Application().SetTitle(L"System Keelhaven 2");
    const std::wstring set = L"C:\\Documents and Settings\\Tovrel\\My Documents\\Holiday pictures 2004\\"
                             L"Camera_Originals_Unsorted_FromTheOldLaptop\\Split_For_The_Memory_Stick\\";
    const std::wstring text = L"The file was not combined:\nVolume 2 of 4, '" + set +
                              L"holiday.001', is damaged: it does not match its checksum in '" + set +
                              L"holiday.spl.sha256'.";
    uitest::WhenShown<TfrmFlatMessageBox> take([](TfrmFlatMessageBox& box) {
        PumpFor(400);
        kvtest::SaveWindowPicture(box.Handle(), L"long-notice");
        box.Button(MsgButton::Ok).Click();
    });
    FlatNotice(nullptr, text, miStop);
}
