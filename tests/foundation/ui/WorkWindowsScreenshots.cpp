// Pictures of the work windows for review, not a check: run by
// scripts/screenshots.sh. The progress window is taken twice, a few frames
// apart, to show its animation moving; then the please-wait window.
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

    Owned<TfrmProgress> progress(MakeForm<TfrmProgress>(&Application()));
    progress->SetPosition(poDesigned);
    progress->SetBounds(40, 40, progress->Width(), progress->Height());
    progress->SetFormCaption(L"Backup");
    progress->Get<TLabel>(L"labFile").SetCaption(L"Letters\\to the bank 2004.doc");
    progress->Get<TFlatProgressBar>(L"ProgressBar").SetPosition(40);
    progress->ShowFlat();
    progress->Get<TAnimate>(L"SplitFilesAnimate").SetActive(true);
    PumpFor(650);
    kvtest::SaveWindowPicture(progress->Handle(), L"progress");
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
