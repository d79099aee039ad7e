/*
 * Lets the user pick or delete a saved FTP connection held in a database table. The constructor
 * builds and wires the controls. FormCreate sets the translated captions and columns and fills the
 * list. Each fill reloads rows_ from the table, so list row i is always rows_[i]. OK copies the
 * whole saved fields of that row, port and password included, into chosen_ and closes with mrOk.
 * Remove deletes by session name and refills. PickFtpConnection shows the dialog modally, frees it
 * on every path, and returns chosen_ only after OK.
 */
#include "tools/Ftp/FtpConnectionsForm.h"

#include "core/Language.h"
#include "tools/ToolDialogs.h"
#include "logic/Database.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/DialogLook.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"labFTPConnections", .make = Make<TLabel>, .left = 16, .top = 34, .width = 400, .height = 14},
    {.name = L"lvConnections", .make = Make<TTreeList>, .left = 16, .top = 52, .width = 508, .height = 220},
    {.name = L"btnRemove", .make = Make<TFlatButton>, .left = 16, .top = 284, .width = 81, .height = 25,
     .caption = L"Remove"},
    {.name = L"btnOK", .make = Make<TFlatButton>, .left = 354, .top = 284, .width = 81, .height = 25,
     .caption = L"OK"},
    {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 443, .top = 284, .width = 81, .height = 25,
     .caption = L"Cancel"},
};

} // namespace

// table_ keeps a reference to connections, so the table must outlive the dialog.
TfrmFTPConnections::TfrmFTPConnections(TComponent* owner, db::Table& connections)
    : TFlatForm(owner), table_(connections) {
    SetUniqueName(L"frmFTPConnections");
    StyleDialogForm(*this);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 540, 324);
    BuildLayout(*this, kLayout);
    Get<TLabel>(L"labFTPConnections").SetTransparent(true);
    auto& list = Get<TTreeList>(L"lvConnections");
    list.SetCheckBoxes(false);
    list.Font().SetColor(RGBColor(20, 40, 60));
    for (const wchar_t* name : {L"btnRemove", L"btnOK", L"btnCancel"}) StyleDialogButton(Get<TFlatButton>(name));
    auto& cancel = Get<TFlatButton>(L"btnCancel");
    cancel.SetCancel(true);
    // Cancel closes with mrCancel and leaves chosen_ empty, so PickFtpConnection returns nothing.
    cancel.SetModalResult(mrCancel);
    Get<TFlatButton>(L"btnOK").SetDefault(true);
    Get<TFlatButton>(L"btnOK").OnClick = [this](TComponent*) { btnOKClick(); };
    Get<TFlatButton>(L"btnRemove").OnClick = [this](TComponent*) { btnRemoveClick(); };
    // A double click beside the rows picks nothing and says nothing.
    list.OnDblClick = [this, &list](TComponent*) {
        if (list.Selected() >= 0) btnOKClick();
    };
    // Captions, columns and the first fill are left to FormCreate, which runs through OnCreate.
    OnCreate = [this](TComponent*) { FormCreate(); };
}

void TfrmFTPConnections::FormCreate() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetFormCaption(Msg(L"sFTPConnections"));
    Get<TLabel>(L"labFTPConnections").SetCaption(Msg(L"sFTPConnections"));
    Get<TFlatButton>(L"btnRemove").SetCaption(lang.GetComponentText(L"btnRemove", L"Caption"));
    Get<TFlatButton>(L"btnOK").SetCaption(lang.GetComponentText(L"btnOk", L"Caption"));
    Get<TFlatButton>(L"btnCancel").SetCaption(lang.GetComponentText(L"btnCancel", L"Caption"));
    auto& list = Get<TTreeList>(L"lvConnections");
    list.ClearColumns();
    list.AddColumn(Msg(L"FTPSession"), 100);
    list.AddColumn(Msg(L"FTPHost"), 120);
    list.AddColumn(Msg(L"FTPUsername"), 100);
    list.AddColumn(Msg(L"FTPRemoteDir"), 180);
    LoadConnections();
}

void TfrmFTPConnections::LoadConnections() {
    auto& list = Get<TTreeList>(L"lvConnections");
    rows_ = ftp::LoadConnections(table_);
    list.BeginUpdate();
    list.Rows().Clear();
    // Port and password stay with rows_, unseen.
    for (const ftp::TSavedConnection& c : rows_)
        list.Rows().AddRow({.texts = {c.fields.session, c.fields.host, c.fields.user, c.fields.dir},
                            .image = -1,
                            .checkBox = false});
    list.EndUpdate();
}

void TfrmFTPConnections::btnOKClick() {
    const int row = Get<TTreeList>(L"lvConnections").Selected();
    // One check covers both no selection and an index past rows_. The warning then says whether
    // the table is empty or simply nothing is chosen.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        Notice(*this, rows_.empty() ? Msg(L"sFTPNoConnectionsSaved") : Msg(L"sFTPNoConnectionChosen"),
               TSign::Warning);
        return;
    }
    chosen_ = rows_[static_cast<size_t>(row)].fields;
    SetModalResult(mrOk);
}

void TfrmFTPConnections::btnRemoveClick() {
    const int row = Get<TTreeList>(L"lvConnections").Selected();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // The record is named by its session name. The list is then rebuilt from the table, which
    // keeps rows_ and the rows aligned.
    ftp::RemoveConnection(table_, rows_[static_cast<size_t>(row)].fields.session);
    LoadConnections();
}

std::optional<ftp::TConnectionFields> PickFtpConnection(db::Table& connections) {
    auto* dialog = MakeForm<TfrmFTPConnections>(&Application(), connections);
    struct Done {
        TfrmFTPConnections* form;
        // Frees the dialog when the function leaves, on either return. The returned copy of
        // Chosen() is built before locals are destroyed, so it is read while the form still
        // exists.
        ~Done() { form->Free(); }
    } done{dialog};
    if (dialog->ShowModalFlat() != mrOk) return std::nullopt;
    return dialog->Chosen();
}

} // namespace kvn
