#pragma once
// The duplicate finder's options page in CleanOptionsNoteBook: name only or
// name and size, and the names allowed to have copies with Add and Delete.
#include <string>
#include <vector>

#include "logic/Scans/DuplicateGroups.h"

namespace kv::ui {
class TForm;
class TRadioButton;
class TTreeList;
}

namespace kvn {

class UserLists;

class TDuplicatesPage {
public:
    TDuplicatesPage(kv::ui::TForm& form, UserLists& lists);

    // Reloads the allowed names from their table.
    void ReloadAllowed();
    TDuplicateMode Mode() const;
    TAllowedDuplicates Allowed() const { return TAllowedDuplicates(allowed_); }

private:
    void AddAllowed();
    void DeleteAllowed();

    kv::ui::TForm& form_;
    UserLists& lists_;
    std::vector<std::wstring> allowed_;
    kv::ui::TTreeList* list_ = nullptr;
    kv::ui::TRadioButton* nameOnly_ = nullptr;
    kv::ui::TRadioButton* nameAndSize_ = nullptr;
};

} // namespace kvn
