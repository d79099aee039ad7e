/*
 * Builds the controls of the junk, large-file and old-file pages of CleanOptionsNoteBook from
 * kLayout, then looks each one up by name to wire and fill it. The junk page mirrors the table
 * lists_.JunkFiles: ReloadJunkList copies that table into junk_ and rebuilds the tree list's rows,
 * and both Add and Delete change the table first and then reload. The size and age boxes start at
 * 20 MB and 5 years. The two getters turn whatever the boxes hold now into a byte threshold and a
 * day count through the free functions of the same names.
 */
#include "tools/Scans/OptionsPages.h"

#include "core/Language.h"
#include "logic/Scans/Classify.h"
#include "logic/UserLists.h"
#include "tools/Scans/JunkEditForm.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::RowData;
using kv::TreeListModel;
using kv::TreeListNewRow;
using kv::TreeListRow;
using kv::TreeListSafety;

namespace kvn {

namespace {

// Each item names a control, the class Make creates and the notebook page it goes on; the
// constructor finds the controls again by these names, so a renamed entry must be renamed at its
// Get call too.
const TLayoutItem kLayout[] = {
    {.name = L"lvJunkFilesOptions", .make = Make<TTreeList>, .parent = L"CleanOptionsNoteBook/JunkFiles", .left = 8,
     .top = 8, .width = 515, .height = 310},
    {.name = L"btnAddJunkFilesOption", .make = Make<TqeImageExpandButton>, .parent = L"CleanOptionsNoteBook/JunkFiles",
     .left = 8, .top = 330, .width = 110, .height = 22, .tag = 2},
    {.name = L"btnDeleteJunkFilesOptions", .make = Make<TqeImageExpandButton>,
     .parent = L"CleanOptionsNoteBook/JunkFiles", .left = 126, .top = 330, .width = 110, .height = 22, .tag = 7},
    {.name = L"labLargeFilesSize", .make = Make<TLabel>, .parent = L"CleanOptionsNoteBook/LargeFiles", .left = 16,
     .top = 24, .width = 220, .height = 14},
    {.name = L"edLargeOldLarge", .make = Make<TSpinEdit>, .parent = L"CleanOptionsNoteBook/LargeFiles", .left = 16,
     .top = 44, .width = 90, .height = 21},
    {.name = L"cmbLargeFilesUnit", .make = Make<TComboBox>, .parent = L"CleanOptionsNoteBook/LargeFiles", .left = 114,
     .top = 44, .width = 80, .height = 21},
    {.name = L"labOldFilesAge", .make = Make<TLabel>, .parent = L"CleanOptionsNoteBook/OldFiles", .left = 16,
     .top = 24, .width = 220, .height = 14},
    {.name = L"edLargeOldOld", .make = Make<TSpinEdit>, .parent = L"CleanOptionsNoteBook/OldFiles", .left = 16,
     .top = 44, .width = 90, .height = 21},
    {.name = L"cmbPeriods", .make = Make<TComboBox>, .parent = L"CleanOptionsNoteBook/OldFiles", .left = 114, .top = 44,
     .width = 100, .height = 21},
};

} // namespace

TScanOptionsPages::TScanOptionsPages(TForm& form, UserLists& lists) : form_(form), lists_(lists) {
    BuildLayout(form, kLayout);
    const kv::TLanguage& lang = kv::CurrentLanguage();
    // Get can find the list only because BuildLayout above has already created it.
    junkList_ = &form.Get<TTreeList>(L"lvJunkFilesOptions");
    junkList_->SetShowHeader(true);
    // Two columns, mask then description; ReloadJunkList fills r.texts in this same order.
    junkList_->AddColumn(lang.GetComponentText(L"lvJunkFilesOptionsColumn1", L"Caption"), 100);
    junkList_->AddColumn(lang.GetComponentText(L"lvJunkFilesOptionsColumn2", L"Caption"), 310);
    // Without the data module the two buttons are left without images.
    for (const wchar_t* name : {L"btnAddJunkFilesOption", L"btnDeleteJunkFilesOptions"})
        if (frmDM) form.Get<TqeImageExpandButton>(name).SetImageList(&frmDM->qeILInside());
    // The handlers capture this, so they may fire only while this object lives.
    form.Get<TqeImageExpandButton>(L"btnAddJunkFilesOption").OnClick = [this](TComponent*) { AddJunkEntry(); };
    form.Get<TqeImageExpandButton>(L"btnDeleteJunkFilesOptions").OnClick = [this](TComponent*) {
        DeleteJunkEntry();
    };

    size_ = &form.Get<TSpinEdit>(L"edLargeOldLarge");
    size_->SetRange(0, 100000);
    size_->SetValue(20);
    sizeUnit_ = &form.Get<TComboBox>(L"cmbLargeFilesUnit");
    sizeUnit_->SetStyle(csDropDownList);
    sizeUnit_->SetItems({L"Bytes", L"KB", L"MB", L"GB"});
    // Index 2 is "MB" in the list above, so the default threshold is 20 MB.
    sizeUnit_->SetItemIndex(2);
    age_ = &form.Get<TSpinEdit>(L"edLargeOldOld");
    age_->SetRange(0, 50);
    age_->SetValue(5);
    agePeriod_ = &form.Get<TComboBox>(L"cmbPeriods");
    agePeriod_->SetStyle(csDropDownList);
    agePeriod_->SetItems({lang.GetMessage(L"sDays"), lang.GetMessage(L"sWeeks"), lang.GetMessage(L"sMonths"),
                          lang.GetMessage(L"sYears")});
    // Index 3 is the years entry, so the default age is 5 years.
    agePeriod_->SetItemIndex(3);
}

void TScanOptionsPages::ReloadJunkList() {
    // junk_ is replaced as a whole, so JunkList() reflects the table as it stood at the last
    // reload.
    junk_ = LoadJunkList(lists_.JunkFiles);
    junkList_->BeginUpdate();
    junkList_->Rows().Clear();
    for (const TJunkEntry& e : junk_) {
        TreeListNewRow r;
        r.texts = {e.Extension, e.Description};
        r.checkBox = false;
        junkList_->Rows().AddRow(std::move(r));
    }
    junkList_->EndUpdate();
}

// A refused mask is said why and asked again; the list reloads after every
// answer, Cancel too.
void TScanOptionsPages::AddJunkEntry() {
    // The strings live outside the loop, so a refused mask is offered again with what the user
    // typed.
    std::wstring extension, description;
    while (AskJunkEntry(extension, description)) {
        TJunkEntryError error = TJunkEntryError::None;
        const TJunkAddResult added = AddJunkExtension(lists_.JunkFiles, extension, description, &error);
        if (added == TJunkAddResult::Refused) {
            FlatWarning(&form_, kv::CurrentLanguage().GetMessage(JunkEntryErrorKey(error)));
            continue;
        }
        // A failed write throws before the reload, so the list keeps showing the old rows.
        if (added == TJunkAddResult::Failed) throw EUiError(lists_.JunkFiles.LastError());
        break;
    }
    // Reached after a success or after Cancel.
    ReloadJunkList();
}

void TScanOptionsPages::DeleteJunkEntry() {
    const int row = junkList_->Selected();
    // With no row selected, nothing is deleted.
    if (row < 0) return;
    // The selected row's text is the key passed to the delete; the list reloads only when the
    // delete reports success.
    if (DeleteJunkExtension(lists_.JunkFiles, junkList_->Rows().Row(row).Text())) ReloadJunkList();
}

// The kvn:: qualification calls the free function, not this member; the unit is passed as the
// combo's index.
uint64_t TScanOptionsPages::LargeFileThreshold() const {
    return kvn::LargeFileThreshold(size_->Value(), sizeUnit_->ItemIndex());
}

int TScanOptionsPages::OldFileAgeDays() const { return kvn::OldFileAgeDays(age_->Value(), agePeriod_->ItemIndex()); }

} // namespace kvn
