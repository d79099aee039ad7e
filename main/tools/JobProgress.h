#pragma once
// The progress window shown for one job, its Cancel stopping the job.
#include <string>

#include "ui/Animate.h"
#include "ui/CancelSwitch.h"

namespace kv::ui {
class TJobScope;
}

namespace kvn {

// The window for one job: the please-wait text as title (as the please-wait
// window has), text line, bar from 0, Cancel stopping the job, closed however
// the job ends. Every job sets the whole window, so nothing
// of an earlier job's look stays: the picture is the copy clip standing
// still unless the job names its own clip to play; aviNone shows none.
class TProgressShown {
public:
    TProgressShown(kv::ui::TJobScope& job, const std::wstring& line, kv::ui::TCommonAVI clip = kv::ui::aviCopyFiles,
                   bool play = false);
    ~TProgressShown();
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;

    void Line(const std::wstring& text);
    void Percent(int percent);

private:
    kv::ui::CancelSwitch::Registration registration_;
};

} // namespace kvn
