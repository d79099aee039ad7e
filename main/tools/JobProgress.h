#pragma once
// The progress window shown for one job, its Cancel stopping the job.
#include <string>

#include "ui/Buttons.h"
#include "ui/GraphicControls.h"
#include "ui/JobScope.h"
#include "ui/ProgressForm.h"

namespace kvn {

// The progress window for one job: text line, bar, Cancel stopping the job.
class TProgressShown {
public:
    TProgressShown(kv::ui::TJobScope& job, const std::wstring& line)
        : registration_(kv::ui::frmProgress ? kv::ui::frmProgress->RegisterJob([&job] { job.RequestStop(); })
                                            : kv::ui::CancelSwitch::Registration{}) {
        if (!kv::ui::frmProgress) return;
        Line(line);
        Percent(0);
        kv::ui::frmProgress->ShowFlat();
    }
    ~TProgressShown() {
        if (kv::ui::frmProgress) kv::ui::frmProgress->Hide();
    }
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;

    void Line(const std::wstring& text) {
        if (kv::ui::frmProgress) kv::ui::frmProgress->Get<kv::ui::TLabel>(L"labFile").SetCaption(text);
    }
    void Percent(int percent) {
        if (kv::ui::frmProgress)
            kv::ui::frmProgress->Get<kv::ui::TFlatProgressBar>(L"ProgressBar").SetPosition(percent);
    }

private:
    kv::ui::CancelSwitch::Registration registration_;
};

} // namespace kvn
