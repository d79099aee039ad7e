/*
 * Builds the drives page onto the main form and keeps its list of scan paths. Each row holds its
 * own copy of a directory item as owned row data, beside its name and path texts and its tick. The
 * four buttons rebuild, extend, prune or empty the rows through AddRow and the list model. Roots
 * reads the items and ticks back out of the rows and leaves the choice of folders to ScanRoots.
 */
#include "tools/Scans/DrivesPage.h"

#include "core/Language.h"
#include "ui/BFolder.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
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

const TLayoutItem kLayout[] = {
    {.name = L"labSelectPathsToScan", .make = Make<TLabel>, .parent = L"MainNotebook/Drives", .left = 16, .top = 10,
     .width = 500, .height = 16},
    {.name = L"DrivesList", .make = Make<TTreeList>, .parent = L"MainNotebook/Drives", .left = 16, .top = 34,
     .width = 515, .height = 320},
    {.name = L"btnAllDrives", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/Drives", .left = 16,
     .top = 366, .width = 120, .height = 22, .tag = 8},
    {.name = L"btnAddScanDrive", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/Drives", .left = 147,
     .top = 366, .width = 120, .height = 22, .tag = 2},
    {.name = L"btnDeleteDrive", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/Drives", .left = 278,
     .top = 366, .width = 120, .height = 22, .tag = 7},
    {.name = L"btnClearAllPaths", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/Drives", .left = 409,
     .top = 366, .width = 122, .height = 22, .tag = 13},
};

} // namespace

TDrivesPage::TDrivesPage(TForm& form) : form_(form) {
    BuildLayout(form, kLayout);
    list_ = &form.Get<TTreeList>(L"DrivesList");
    list_->SetCheckBoxes(true);
    list_->SetShowHeader(true);
    const kv::TLanguage& lang = kv::CurrentLanguage();
    list_->AddColumn(lang.GetMessage(L"sDrivePath"), 220);
    list_->AddColumn(lang.GetMessage(L"sFullPath"), 270);
    AttachSystemImageList(*list_, nullptr);
    // Ticking a row also selects it and scrolls it into view, so the row just ticked is the one
    // Delete would remove.
    list_->OnItemChecked = [this](TComponent*, int row) {
        list_->SelectRow(row);
        list_->MakeVisible(row);
    };
    // Each button is tied to a member function by name; the member pointer is captured by value,
    // so the click handler stays valid after this local table is gone.
    struct {
        const wchar_t* name;
        void (TDrivesPage::*click)();
    } const buttons[] = {
        {L"btnAllDrives", &TDrivesPage::ListAllDrives},
        {L"btnAddScanDrive", &TDrivesPage::AddFolder},
        {L"btnDeleteDrive", &TDrivesPage::DeleteSelected},
        {L"btnClearAllPaths", &TDrivesPage::ClearAll},
    };
    for (const auto& b : buttons) {
        auto& button = form.Get<TqeImageExpandButton>(b.name);
        // The button pictures come from the data module's image list only when the data module
        // exists.
        if (frmDM) button.SetImageList(&frmDM->qeILInside());
        button.OnClick = [this, click = b.click](TComponent*) { (this->*click)(); };
    }
}

void TDrivesPage::AddRow(TScanPathRow row) {
    TreeListNewRow r;
    r.texts = {row.Item.DisplayName, row.Item.Path};
    r.image = row.IconIndex;
    r.checked = row.Checked;
    // The list owns a copy of the item, moved in here; Roots reads it back through Data<TDirItem>.
    r.data = RowData::Owned(std::make_unique<kv::TDirItem>(std::move(row.Item)));
    list_->Rows().AddRow(std::move(r));
}

void TDrivesPage::ListAllDrives() {
    TScanPathList paths;
    // A fresh path list, so every old row, added folders included, is replaced.
    paths.SetAllFixedDrives();
    list_->BeginUpdate();
    list_->Rows().Clear();
    for (const TScanPathRow& row : paths.Rows()) AddRow(row);
    list_->EndUpdate();
}

void TDrivesPage::AddFolder() {
    kv::TBrowseFolder browser;
    browser.TitleText = kv::CurrentLanguage().GetComponentText(L"SelectDirectoryCaption", L"Caption");
    // A cancelled folder choice adds nothing.
    if (!browser.Execute(form_.Handle())) return;
    AddRow(MakeScanPathRow(browser.FolderPath(), list_->Rows().Count()));
    // AddRow appends, so the new folder is the last row; selecting it shows the user what was
    // added.
    const int last = list_->Rows().Count() - 1;
    list_->SelectRow(last);
    list_->MakeVisible(last);
}

void TDrivesPage::DeleteSelected() {
    const int row = list_->Selected();
    // With nothing selected the index is negative and nothing is deleted.
    if (row >= 0) list_->Rows().DeleteRow(row);
}

void TDrivesPage::ClearAll() { list_->Rows().Clear(); }

// Rows without an item are skipped; every other row goes, ticked or not, with its tick state, and
// ScanRoots with the filter decides which folders come back.
std::vector<std::wstring> TDrivesPage::Roots(TRootFilter filter) const {
    std::vector<TScanPathRow> rows;
    const TreeListModel& model = list_->Rows();
    for (int i = 0; i < model.Count(); ++i) {
        const TreeListRow& r = model.Row(i);
        const kv::TDirItem* item = r.Data<kv::TDirItem>();
        if (!item) continue;
        TScanPathRow row;
        row.Item = *item;
        row.Checked = r.Checked();
        rows.push_back(std::move(row));
    }
    return ScanRoots(rows, filter);
}

void TDrivesPage::Focus() {
    // The list sits on a notebook page that need not be the one showing, so focus is only set when
    // the list can take it.
    if (list_->CanFocus()) list_->SetFocus();
}

void TDrivesPage::SelectFirstIfNone() {
    // An empty list stays without a selection.
    if (list_->Selected() < 0 && list_->Rows().Count() > 0) list_->SelectRow(0);
}

} // namespace kvn
