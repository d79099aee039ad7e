#pragma once
// The startup entry editor: name, command line (typed or browsed for) and
// location. Made for one add or edit and freed after it.
#include <functional>
#include <string>

#include "ui/FlatForm.h"

namespace kv::ui {
class TComboBox;
class TEdit;
}

namespace kvn {

class TfrmStartUpEdit : public kv::ui::TFlatForm {
public:
    explicit TfrmStartUpEdit(kv::ui::TComponent* owner);

    kv::ui::TEdit& edProgramName() const { return *edProgramName_; }
    kv::ui::TEdit& edCommandLine() const { return *edCommandLine_; }
    kv::ui::TComboBox& cmbLocation() const { return *cmbLocation_; }

    // Asked when OK is pressed: empty accepts, a text is shown and keeps the
    // editor open.
    std::function<std::wstring()> OnCheck;

    void FormCreate();
    void btnOkClick();
    void btnCancelClick();
    // Browse for the program: its full path becomes the command line, and
    // its file name the entry name when none is typed yet.
    void btnAddClick();
    void ShowHelp() override { TFlatForm::ShowHelp(); }

private:
    kv::ui::TEdit* edProgramName_ = nullptr;
    kv::ui::TEdit* edCommandLine_ = nullptr;
    kv::ui::TComboBox* cmbLocation_ = nullptr;
};

} // namespace kvn
