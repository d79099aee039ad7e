/*
 * Builds the duplicate finder's options page: two radio buttons choose matching by name only or by
 * name and size, and a list shows the names allowed to have copies. The allowed names live in the
 * Duplicates table of the user lists. ReloadAllowed copies them into allowed_ and into the list
 * rows, so Allowed reflects the table only as of the last reload. Add and Delete change the table
 * first, then reload.
 */
#include "tools/Scans/DuplicatesPage.h"

#include "core/Language.h"
#include "logic/UserLists.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/InputQueryForm.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::TreeListNewRow;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"chkDupFileNameOnly", .make = Make<TRadioButton>, .parent = L"CleanOptionsNoteBook/DuplicatesFiles",
     .left = 8, .top = 8, .width = 300, .height = 17},
    {.name = L"chkDupFileNameAndSize", .make = Make<TRadioButton>, .parent = L"CleanOptionsNoteBook/DuplicatesFiles",
     .left = 8, .top = 30, .width = 300, .height = 17},
    {.name = L"lvDuplicatesOptions", .make = Make<TTreeList>, .parent = L"CleanOptionsNoteBook/DuplicatesFiles",
     .left = 8, .top = 56, .width = 515, .height = 262},
    {.name = L"btnAddAllowedDuplicates", .make = Make<TqeImageExpandButton>,
     .parent = L"CleanOptionsNoteBook/DuplicatesFiles", .left = 8, .top = 330, .width = 110, .height = 22, .tag = 2},
    {.name = L"btnDeleteAllowedDuplicates", .make = Make<TqeImageExpandButton>,
     .parent = L"CleanOptionsNoteBook/DuplicatesFiles", .left = 126, .top = 330, .width = 110, .height = 22,
     .tag = 7},
};

} // namespace

TDuplicatesPage::TDuplicatesPage(TForm& form, UserLists& lists) : form_(form), lists_(lists) {
    BuildLayout(form, kLayout);
    const kv::TLanguage& lang = kv::CurrentLanguage();
    list_ = &form.Get<TTreeList>(L"lvDuplicatesOptions");
    list_->SetShowHeader(true);
    list_->AddColumn(lang.GetComponentText(L"lvDuplicatesOptionsColumn1", L"Caption"), 410);
    nameOnly_ = &form.Get<TRadioButton>(L"chkDupFileNameOnly");
    nameAndSize_ = &form.Get<TRadioButton>(L"chkDupFileNameAndSize");
    // Name and size is the default mode.
    nameAndSize_->SetChecked(true);
    // The localize walk passes radio buttons by.
    for (TRadioButton* r : {nameOnly_, nameAndSize_}) r->SetCaption(lang.GetComponentText(r->Name(), L"Caption"));
    for (const wchar_t* name : {L"btnAddAllowedDuplicates", L"btnDeleteAllowedDuplicates"})
        if (frmDM) form.Get<TqeImageExpandButton>(name).SetImageList(&frmDM->qeILInside());
    form.Get<TqeImageExpandButton>(L"btnAddAllowedDuplicates").OnClick = [this](TComponent*) { AddAllowed(); };
    form.Get<TqeImageExpandButton>(L"btnDeleteAllowedDuplicates").OnClick = [this](TComponent*) {
        DeleteAllowed();
    };
}

void TDuplicatesPage::ReloadAllowed() {
    // allowed_ is the copy that Allowed hands to the scan; the list rows carry no data, only the
    // name text.
    allowed_ = LoadAllowedDuplicates(lists_.Duplicates);
    list_->BeginUpdate();
    list_->Rows().Clear();
    for (const std::wstring& name : allowed_) {
        TreeListNewRow r;
        r.texts = {name};
        r.checkBox = false;
        list_->Rows().AddRow(std::move(r));
    }
    list_->EndUpdate();
}

TDuplicateMode TDuplicatesPage::Mode() const {
    // Any state other than name only checked, including neither checked, means name and size.
    return nameOnly_->Checked() ? TDuplicateMode::NameOnly : TDuplicateMode::NameAndSize;
}

// A refused name is said why and asked again; the list reloads after every
// answer, Cancel too.
void TDuplicatesPage::AddAllowed() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    std::wstring name;
    // The answer is limited to 255 characters. name keeps the refused entry between asks, so the
    // user edits it rather than retyping.
    while (FlatInputQuery(lang.GetMessage(L"sDuplicateAddAllowed"), lang.GetMessage(L"sFileName"), name, 255, L"")) {
        if (!CanAllowDuplicate(name)) {
            FlatWarning(&form_, lang.GetMessage(L"sDuplicateNameRefused"));
            continue;
        }
        // A table that fails to take the name raises an error carrying the table's own message,
        // and the reload below is then skipped.
        if (!AddAllowedDuplicate(lists_.Duplicates, name)) throw EUiError(lists_.Duplicates.LastError());
        break;
    }
    ReloadAllowed();
}

void TDuplicatesPage::DeleteAllowed() {
    const int row = list_->Selected();
    if (row < 0) return;
    // The name is taken from the row's text; the list reloads only when the delete reports
    // success.
    if (DeleteAllowedDuplicate(lists_.Duplicates, list_->Rows().Row(row).Text())) ReloadAllowed();
}

} // namespace kvn
