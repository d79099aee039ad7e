/*
 * A small modal dialog for one junk-file entry: an extension edit, a description edit, and OK and
 * Cancel buttons. AskJunkEntry creates the dialog owned by the application, fills the edits from
 * its arguments, and shows it modally. It copies the edits back only on OK, and frees the form on
 * every way out.
 */
#include "tools/Scans/JunkEditForm.h"

#include "core/Language.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/DialogLook.h"
#include "ui/Edits.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"

using namespace kv::ui;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"labExtension", .make = Make<TLabel>, .left = 24, .top = 40},
    {.name = L"edExtension", .make = Make<TEdit>, .left = 24, .top = 56, .width = 120, .height = 19},
    {.name = L"labDescription", .make = Make<TLabel>, .left = 156, .top = 40},
    {.name = L"edDescription", .make = Make<TEdit>, .left = 156, .top = 56, .width = 196, .height = 19},
    {.name = L"btnOk", .make = Make<TFlatButton>, .left = 360, .top = 56, .width = 81, .height = 25, .caption = L"OK"},
    {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 360, .top = 88, .width = 81, .height = 25,
     .caption = L"Cancel"},
};

} // namespace

TfrmJunkFilesOptionsEdit::TfrmJunkFilesOptionsEdit(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmJunkFilesOptionsEdit");
    StyleDialogForm(*this);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 466, 130);
    BuildLayout(*this, kLayout);
    for (const wchar_t* name : {L"labExtension", L"labDescription"}) Get<TLabel>(name).SetTransparent(true);
    for (const wchar_t* name : {L"edExtension", L"edDescription"}) StyleDialogEdit(Get<TEdit>(name));
    auto& ok = Get<TFlatButton>(L"btnOk");
    auto& cancel = Get<TFlatButton>(L"btnCancel");
    for (TFlatButton* b : {&ok, &cancel}) StyleDialogButton(*b);
    // Enter closes the dialog as OK and Escape as Cancel; each button's modal result ends the
    // modal loop by itself.
    ok.SetDefault(true);
    ok.SetModalResult(mrOk);
    cancel.SetCancel(true);
    cancel.SetModalResult(mrCancel);
    OnCreate = [this](TComponent*) { FormCreate(); };
}

void TfrmJunkFilesOptionsEdit::FormCreate() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetFormCaption(lang.GetMessage(L"sJunkAddExtension"));
    Get<TLabel>(L"labExtension").SetCaption(lang.GetMessage(L"sExtension"));
    Get<TLabel>(L"labDescription").SetCaption(lang.GetMessage(L"sDescription"));
    Get<TFlatButton>(L"btnOk").SetCaption(lang.GetComponentText(L"btnOk", L"Caption"));
    Get<TFlatButton>(L"btnCancel").SetCaption(lang.GetComponentText(L"btnCancel", L"Caption"));
}

bool AskJunkEntry(std::wstring& extension, std::wstring& description) {
    auto* dialog = MakeForm<TfrmJunkFilesOptionsEdit>(&Application());
    struct Done {
        TfrmJunkFilesOptionsEdit* form;
        // The guard frees the dialog on every return, and also when an exception leaves the
        // function.
        ~Done() { form->Free(); }
    } done{dialog};
    auto& ext = dialog->Get<TEdit>(L"edExtension");
    auto& desc = dialog->Get<TEdit>(L"edDescription");
    ext.SetText(extension);
    desc.SetText(description);
    // Typing starts in the extension edit.
    dialog->SetActiveControl(&ext);
    // On Cancel or any other close, the caller's strings are left as they were passed in.
    if (dialog->ShowModalFlat() != mrOk) return false;
    extension = ext.Text();
    description = desc.Text();
    return true;
}

} // namespace kvn
