/*
 * Drives the shared progress form frmProgress for one job: the constructor resets each control it
 * uses and shows the form, Line and Percent update it while the job works, and the destructor
 * closes it. When frmProgress is null, every member does nothing.
 */
#include "tools/JobProgress.h"

#include "tools/ToolDialogs.h"
#include "ui/Application.h"
#include "ui/GraphicControls.h"
#include "ui/JobScope.h"
#include "ui/ProgressForm.h"

using namespace kv::ui;

namespace kvn {

TProgressShown::TProgressShown(TJobScope& job, const std::wstring& line, TCommonAVI clip, bool play) {
    if (!frmProgress) return;
    Line(line);
    Percent(0);
    frmProgress->Get<TControl>(L"btnCancel").SetVisible(true);
    auto& animate = frmProgress->Get<TAnimate>(L"SplitFilesAnimate");
    if (clip != aviNone) animate.SetCommonAVI(clip);
    animate.SetVisible(clip != aviNone);
    animate.SetActive(clip != aviNone && play);
    frmProgress->SetFormCaption(Msg(L"sPleaseWait"));
    frmProgress->ShowFlat();
    // Painted whole now: the job may not pump before its first step ends.
    frmProgress->PaintAllNow();
    // Cancel calls RequestStop on the job, which is held by reference, so the job must outlive
    // this object.
    registration_ = frmProgress->RegisterJob([&job] { job.RequestStop(); });
}

TProgressShown::~TProgressShown() {
    // A destructor, so the form is closed however the scope ends, including during exception
    // unwinding.
    if (frmProgress) GuardedCall([] { frmProgress->Close(); });
}

void TProgressShown::Line(const std::wstring& text) {
    if (frmProgress) frmProgress->Get<TLabel>(L"labFile").SetCaption(text);
}

void TProgressShown::Percent(int percent) {
    if (frmProgress) frmProgress->Get<TFlatProgressBar>(L"ProgressBar").SetPosition(percent);
}

} // namespace kvn
