/*
 * Builds the organize dialog: a list of the user's target folders, kept in step with the stored
 * OrganizeToFolders list. Each showing reloads the rows from that stored list and clears the last
 * choice. Add browses for a folder, checks it, and puts it in both the rows and the stored list;
 * Remove drops the selected folder from both. OK takes the selected row's path as the choice and
 * closes with mrOk, while Cancel closes with mrCancel and leaves the choice empty.
 */
#include "tools/Results/OrganizeForm.h"

#include "core/Functions.h"
#include "core/Language.h"
#include "logic/Results/Organize.h"
#include "logic/UserLists.h"
#include "ui/BFolder.h"
#include "ui/Buttons.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
#include "ui/DialogLook.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::TreeListNewRow;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"labFolders", .make = Make<TLabel>, .left = 24, .top = 36, .width = 300, .height = 14},
    {.name = L"lvFolders", .make = Make<TTreeList>, .left = 24, .top = 54, .width = 420, .height = 220},
    {.name = L"btnAdd", .make = Make<TqeImageExpandButton>, .left = 24, .top = 285, .width = 100, .height = 22,
     .tag = 2},
    {.name = L"btnRemove", .make = Make<TqeImageExpandButton>, .left = 132, .top = 285, .width = 100, .height = 22,
     .tag = 7},
    {.name = L"btnOK", .make = Make<TFlatButton>, .left = 272, .top = 284, .width = 81, .height = 25},
    {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 363, .top = 284, .width = 81, .height = 25},
};

} // namespace

TfrmOrganize::TfrmOrganize(TComponent* owner, UserLists& lists) : TFlatForm(owner), lists_(lists) {
    SetUniqueName(L"frmOrganize");
    StyleDialogForm(*this);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 468, 324);
    BuildLayout(*this, kLayout);
    Get<TLabel>(L"labFolders").SetTransparent(true);
    auto& list = Get<TTreeList>(L"lvFolders");
    list.SetShowHeader(true);
    list.SetCheckBoxes(false);
    // The system image list lets each row show the icon index that MakeDirItem gives its folder.
    AttachSystemImageList(list, nullptr);
    // Add and Remove are picture buttons of the small set, as on the pages.
    for (const wchar_t* name : {L"btnAdd", L"btnRemove"}) {
        auto& button = Get<TqeImageExpandButton>(name);
        if (frmDM) button.SetImageList(&frmDM->qeILInside());
        button.SetCursor(crHandPoint);
    }
    for (const wchar_t* name : {L"btnOK", L"btnCancel"}) StyleDialogButton(Get<TFlatButton>(name));
    Get<TFlatButton>(L"btnOK").SetDefault(true);
    // OK gets no modal result of its own. btnOKClick sets mrOk only once a row is selected, so
    // with none selected the window stays open behind the warning.
    Get<TFlatButton>(L"btnCancel").SetCancel(true);
    Get<TFlatButton>(L"btnCancel").SetModalResult(mrCancel);
    Get<TControl>(L"btnAdd").OnClick = [this](TComponent*) { btnAddClick(); };
    Get<TControl>(L"btnRemove").OnClick = [this](TComponent*) { btnRemoveClick(); };
    Get<TFlatButton>(L"btnOK").OnClick = [this](TComponent*) { btnOKClick(); };
    OnCreate = [this](TComponent*) { FormCreate(); };
    OnShow = [this](TComponent*) { FormShow(); };
}

void TfrmOrganize::FormCreate() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetFormCaption(lang.GetComponentText(L"frmOrganize", L"Caption"));
    Get<TLabel>(L"labFolders").SetCaption(lang.GetMessage(L"sFolders"));
    auto& list = Get<TTreeList>(L"lvFolders");
    list.ClearColumns();
    list.AddColumn(lang.GetMessage(L"sFolder"), 150);
    list.AddColumn(lang.GetMessage(L"sPath"), 250);
    for (const wchar_t* name : {L"btnAdd", L"btnRemove", L"btnOK", L"btnCancel"})
        Get<TControl>(name).SetCaption(lang.GetComponentText(name, L"Caption"));
}

void TfrmOrganize::AddRow(const std::wstring& folder) {
    // Column 0 shows the display name, or the full path when there is none. Column 1 always holds
    // the full path, which Remove and OK read back with Text(1).
    kv::DirItemInfo info = kv::MakeDirItem(0, folder, L"", 1);
    TreeListNewRow r;
    r.texts = {info.item.DisplayName.empty() ? folder : info.item.DisplayName, folder};
    r.image = info.iconIndex;
    r.checkBox = false;
    Get<TTreeList>(L"lvFolders").Rows().AddRow(std::move(r));
}

void TfrmOrganize::FormShow() {
    selected_.clear();
    auto& list = Get<TTreeList>(L"lvFolders");
    list.Rows().Clear();
    for (const std::wstring& folder : results::LoadOrganizeFolders(lists_.OrganizeToFolders)) AddRow(folder);
    // The first folder is preselected so OK works at once. An empty list leaves no selection, and
    // OK then warns.
    if (list.Rows().Count() > 0) list.SelectRow(0);
    ShowChoice();
}

// The chosen folder shows in the selection's colour only while the list has
// the focus; elsewhere it would look like no choice at all.
void TfrmOrganize::ShowChoice() {
    auto& list = Get<TTreeList>(L"lvFolders");
    // Focus is taken only when a row is selected and the list can take it.
    if (list.Selected() >= 0 && list.CanFocus()) list.SetFocus();
}

void TfrmOrganize::btnAddClick() {
    kv::TBrowseFolder browser;
    browser.TitleText = kv::CurrentLanguage().GetMessage(L"sFolder");
    if (!browser.Execute(Handle())) return;
    const std::wstring folder = browser.FolderPath();
    // A rejected folder goes into neither the rows nor the stored list.
    if (const auto error = results::CheckOrganizeFolder(folder); error != results::TOrganizeFolderError::None) {
        FlatWarning(this, kv::CurrentLanguage().GetMessage(results::OrganizeFolderErrorKey(error)));
        return;
    }
    AddRow(folder);
    results::AddOrganizeFolder(lists_.OrganizeToFolders, folder);
    auto& list = Get<TTreeList>(L"lvFolders");
    // The new row is the last one, and selecting it makes it the choice.
    list.SelectRow(list.Rows().Count() - 1);
    ShowChoice();
}

void TfrmOrganize::btnRemoveClick() {
    auto& list = Get<TTreeList>(L"lvFolders");
    const int row = list.Selected();
    if (row < 0) return;
    // The path is read before the row is deleted. The stored list is then matched by that path,
    // not by the row's place.
    const std::wstring folder = list.Rows().Row(row).Text(1);
    list.Rows().DeleteRow(row);
    results::RemoveOrganizeFolder(lists_.OrganizeToFolders, folder);
}

void TfrmOrganize::btnOKClick() {
    auto& list = Get<TTreeList>(L"lvFolders");
    const int row = list.Selected();
    if (row < 0) {
        FlatWarning(this, kv::CurrentLanguage().GetMessage(L"sOrganizeNoFolders"));
        return;
    }
    selected_ = list.Rows().Row(row).Text(1);
    SetModalResult(mrOk);
}

} // namespace kvn
