#pragma once
// The organize window: the user's list of folders to move findings into
// (table OraganizeToFolders), with Add and Remove; OK gives the chosen one.
#include <string>

#include "ui/FlatForm.h"

namespace kvn {

class UserLists;

class TfrmOrganize : public kv::ui::TFlatForm {
public:
    TfrmOrganize(kv::ui::TComponent* owner, UserLists& lists);
    void FormCreate();
    void FormShow();
    // The folder chosen with OK; empty otherwise.
    const std::wstring& SelectedFolder() const { return selected_; }

private:
    void AddRow(const std::wstring& folder);
    void ShowChoice();
    void btnAddClick();
    void btnRemoveClick();
    void btnOKClick();

    UserLists& lists_;
    std::wstring selected_;
};

} // namespace kvn
