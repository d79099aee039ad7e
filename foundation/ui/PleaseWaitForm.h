#pragma once
// The please-wait window: shown modeless while work runs on the window
// thread, with one status line and an optional Cancel that also stops a
// registered folder walk. It does no work itself and pumps no messages: the
// job that shows it (in its job scope) polls Cancelled() and closes it.
#include <string>

#include "ui/CancelSwitch.h"
#include "ui/FlatForm.h"

namespace kv {
class TTreeSearchEngine;
}

namespace kv::ui {

class TfrmPleaseWait : public TFlatForm {
public:
    explicit TfrmPleaseWait(TComponent* owner);

    // Sets the status line and the Cancel button, shows the window and
    // paints it at once. While shown it only changes the text and Cancel.
    void ShowWait(const std::wstring& text, bool cancelVisible);

    // Set by Cancel, cleared at every showing.
    bool Cancelled() const { return cancel_.Cancelled(); }
    // Cancel sets the walk's Stop flag while the registration lives.
    [[nodiscard]] CancelSwitch::Registration RegisterSearchEngine(kv::TTreeSearchEngine& engine);

    void FormCreate(TComponent* sender);
    void FormShow(TComponent* sender);
    void FormClose(TComponent* sender, TCloseAction& action);
    void btnCancelClick(TComponent* sender);

private:
    CancelSwitch cancel_;
};

// The main program's window, made at start-up and kept to the end.
extern TfrmPleaseWait* frmPleaseWait;

} // namespace kv::ui
