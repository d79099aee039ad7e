#pragma once
// Helpers the tools' pages share: language texts and the progress window
// shown for one job, its Cancel stopping the job.
#include <string>

#include "core/Language.h"
#include "ui/Buttons.h"
#include "ui/GraphicControls.h"
#include "ui/JobScope.h"
#include "ui/ProgressForm.h"

namespace kvn {

inline std::wstring Msg(const wchar_t* key) { return kv::CurrentLanguage().GetMessage(key); }
inline std::wstring Text(const wchar_t* section) {
    return kv::CurrentLanguage().GetComponentText(section, L"Caption");
}
// The message with its first "%s" replaced.
inline std::wstring Format1(std::wstring text, const std::wstring& arg) {
    const size_t p = text.find(L"%s");
    if (p != std::wstring::npos) text.replace(p, 2, arg);
    return text;
}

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
