#pragma once
// The start-up window: one status line, each also written to log.txt.
#include <string>
#include <string_view>
#include <vector>

#include "logic/StartupLog.h"
#include "ui/FlatForm.h"

namespace kv::ui {
class TLabel;
}

namespace kvn {

class TfrmSplash : public kv::ui::TFlatForm {
public:
    explicit TfrmSplash(kv::ui::TComponent* owner);
    ~TfrmSplash() override;

    // Shows the text, logs it (a log that cannot be written is left behind
    // and the start goes on), repaints and lets pending messages run.
    void ShowStatus(std::wstring_view text);
    const std::vector<std::wstring>& LogLines() const { return log_.Lines(); }

private:
    TStartupLog log_;
    kv::ui::TLabel* labStatus = nullptr;
};

// The splash window while it exists.
extern TfrmSplash* frmSplash;
// A status line on the splash window; nothing when there is none.
void ShowSplashStatus(std::wstring_view text);

} // namespace kvn
