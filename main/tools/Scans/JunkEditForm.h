#pragma once
// The small dialog that adds a junk mask: a mask and its description.
#include <string>

#include "ui/FlatForm.h"

namespace kvn {

class TfrmJunkFilesOptionsEdit : public kv::ui::TFlatForm {
public:
    explicit TfrmJunkFilesOptionsEdit(kv::ui::TComponent* owner);
    void FormCreate();
};

// Shows the dialog with the given texts; true on OK, with what was typed.
bool AskJunkEntry(std::wstring& extension, std::wstring& description);

} // namespace kvn
