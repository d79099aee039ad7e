#pragma once
// The one-line text input dialog, in the look of the flat forms.
#include <string>

#include "ui/FlatForm.h"

namespace kv::ui {

class TfrmInputQuery : public TFlatForm {
public:
    explicit TfrmInputQuery(TComponent* owner);

    void FormCreate(TComponent* sender);
    void btnOKClick(TComponent* sender);
    void btnCancelClick(TComponent* sender);
};

// Shows a query owned by the application: caption, prompt, the value to
// edit, the edit's maximum length and a password character (the first
// character of passwordChar; none when it is empty). True, and value
// replaced by the typed text, when the user confirmed with OK or Enter;
// false, value unchanged, on Cancel, Escape or a close.
bool FlatInputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value, int maxLength,
                    const std::wstring& passwordChar);

} // namespace kv::ui
