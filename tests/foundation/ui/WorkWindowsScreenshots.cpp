// Pictures of the work windows for review, not a check: run by
// scripts/screenshots.sh. The progress window is taken as a job shows it,
// then with its animation moving; then the please-wait window.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "core/Language.h"
#include "demo/DemoSupport.h"
#include "support/Screenshot.h"
#include "ui/Animate.h"
#include "ui/DataModule.h"
#include "ui/GraphicControls.h"
#include "ui/PleaseWaitForm.h"
#include "ui/ProgressForm.h"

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

    Owned<TfrmPleaseWait> wait(MakeForm<TfrmPleaseWait>(&Application()));
    wait->SetPosition(poDesigned);
    wait->SetBounds(40, 40, wait->Width(), wait->Height());
    wait->ShowWait(L"C:\\Windows\\Temp\\~setup.log", true);
    PumpFor(850);
    kvtest::SaveWindowPicture(wait->Handle(), L"please-wait");
    wait->Close();
}
