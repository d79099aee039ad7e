#pragma once
// The progress window of the archive, FTP, split and combine jobs: a file
// line, a progress bar, an optional animation and a Cancel that stops the
// jobs registered with it. The window stays open on Cancel; the job ends,
// and its caller reads Cancelled() and closes the window.
#include <functional>

#include "ui/CancelSwitch.h"
#include "ui/FlatForm.h"

namespace kv::ui {

class TfrmProgress : public TFlatForm {
public:
    explicit TfrmProgress(TComponent* owner);

    // Set by Cancel (the button or the title bar's close button), cleared at
    // every showing.
    bool Cancelled() const { return cancel_.Cancelled(); }
    // What Cancel does to a running job (an archive's cancel, an FTP abort, a
    // folder walk's stop), for as long as the registration lives.
    [[nodiscard]] CancelSwitch::Registration RegisterJob(std::function<void()> stop);

    void FormCreate(TComponent* sender);
    void FormShow(TComponent* sender);
    void FormClose(TComponent* sender, TCloseAction& action);
    void btnCancelClick(TComponent* sender);
    void Cancel(TComponent* sender);

private:
    CancelSwitch cancel_;
};

// The main program's window, made at start-up and kept to the end.
extern TfrmProgress* frmProgress;

} // namespace kv::ui
