#pragma once
// The activity report's viewer: the report "Temp\Report.htm" in the
// platform's web browser control, or, where no HTML engine can show it, a
// readable text rendering of the same report; "View in browser" opens the
// file with its program, Save copies it with its pictures into a folder.
#include <string>

#include "ui/FlatForm.h"

namespace kvn {

class TfrmViewReport : public kv::ui::TFlatForm {
public:
    // programFolder ends with a backslash; the report is already written.
    TfrmViewReport(kv::ui::TComponent* owner, std::wstring programFolder);

    // True when the report shows as text (no HTML engine).
    bool ShowsText() const { return text_ != nullptr; }

private:
    void FormCreate();
    void FormShow();
    void btnViewInBrowserClick();
    void btnSaveClick();
    std::wstring ReportPath() const;

    std::wstring programFolder_;
    kv::ui::TWinControl* text_ = nullptr;
};

// Whether the system has an HTML engine the browser control can show with.
bool HtmlEngineAvailable();

} // namespace kvn
