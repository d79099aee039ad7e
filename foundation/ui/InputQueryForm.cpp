/*
 * Builds the one-line input dialog from a static layout table and styles it. It wires the two flat
 * buttons and two off-screen standard buttons to OK and Cancel results. FlatInputQuery creates the
 * form for one call, fills it, runs it modally and frees it through a scope guard on every way
 * out, after the typed text has been read.
 */
#include "ui/InputQueryForm.h"

#include "core/Language.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/DialogLook.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBoxLayout.h"
#include "ui/Layout.h"

namespace kv::ui {

namespace {

// btnDefault and Button1 lie right of the visible area: they give the form
// its Enter and Escape.
const TLayoutItem kLayout[] = {
    {.name = L"labPrompt", .make = Make<TLabel>, .left = 24, .top = 40},
    {.name = L"edSession", .make = Make<TMaskEdit>, .left = 24, .top = 56, .width = 329, .height = 19},
    {.name = L"btnOK", .make = Make<TFlatButton>, .left = 360, .top = 56, .width = 81, .height = 25,
     .caption = L"OK"},
    {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 360, .top = 88, .width = 81, .height = 25,
     .caption = L"Cancel"},
    {.name = L"btnDefault", .make = Make<TButton>, .left = 470, .top = 0, .width = 75, .height = 25},
    {.name = L"Button1", .make = Make<TButton>, .left = 470, .top = 32, .width = 75, .height = 25},
};

} // namespace

TfrmInputQuery::TfrmInputQuery(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmInputQuery");
    StyleDialogForm(*this);
    SetPosition(poDesktopCenter);
    // The client area of the bordered 474 x 183 design.
    SetBounds(0, 0, 466, 156);
    // Controls are created here from kLayout, so every Get below finds its control by the table's
    // name.
    BuildLayout(*this, kLayout);

    // A transparent label paints no background of its own over the form.
    Get<TLabel>(L"labPrompt").SetTransparent(true);

    auto& edit = Get<TMaskEdit>(L"edSession");
    StyleDialogEdit(edit);

    for (const wchar_t* name : {L"btnOK", L"btnCancel"}) {
        auto& b = Get<TFlatButton>(name);
        StyleDialogButton(b);
        b.SetColorHighLight(RGBColor(90, 146, 201));
        b.SetColorShadow(RGBColor(30, 61, 91));
    }
    // The flat buttons set the same modal results that the Enter and Escape buttons carry.
    Get<TFlatButton>(L"btnOK").OnClick = [this](TComponent* s) { btnOKClick(s); };
    Get<TFlatButton>(L"btnCancel").OnClick = [this](TComponent* s) { btnCancelClick(s); };

    auto& byEnter = Get<TButton>(L"btnDefault");
    // As the default button it takes Enter. Without a tab stop, the user cannot tab to it although
    // it lies off the visible area.
    byEnter.SetDefault(true);
    byEnter.SetTabStop(false);
    byEnter.SetModalResult(mrOk);
    auto& byEscape = Get<TButton>(L"Button1");
    // As the cancel button it takes Escape and gives mrCancel, which counts as a refusal like the
    // Cancel button.
    byEscape.SetCancel(true);
    byEscape.SetTabStop(false);
    byEscape.SetModalResult(mrCancel);

    // Captions are set in OnCreate rather than in the constructor, from the current language's
    // text for each button name's Caption.
    OnCreate = [this](TComponent* s) { FormCreate(s); };
}

void TfrmInputQuery::FormCreate(TComponent*) {
    // Flat buttons are not localized by the walk: the form names them itself.
    const TLanguage& lang = CurrentLanguage();
    Get<TFlatButton>(L"btnOK").SetCaption(lang.GetComponentText(L"btnOK", L"Caption"));
    Get<TFlatButton>(L"btnCancel").SetCaption(lang.GetComponentText(L"btnCancel", L"Caption"));
}

void TfrmInputQuery::btnOKClick(TComponent*) { SetModalResult(mrOk); }

void TfrmInputQuery::btnCancelClick(TComponent*) { SetModalResult(mrCancel); }

bool FlatInputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value, int maxLength,
                    const std::wstring& passwordChar) {
    auto* query = MakeForm<TfrmInputQuery>(&Application());
    struct Done {
        TfrmInputQuery* form;
        ~Done() { form->Free(); }
    } done{query};

    query->SetFormCaption(caption);
    query->Get<TLabel>(L"labPrompt").SetCaption(prompt);
    auto& edit = query->Get<TMaskEdit>(L"edSession");
    // The edit starts with the caller's current value.
    edit.SetText(value);
    edit.SetMaxLength(maxLength);
    edit.SetPasswordChar(InputQueryPasswordChar(passwordChar));
    // The edit gets the focus when the dialog opens.
    query->SetActiveControl(&edit);
    const int result = query->ShowModalFlat();
    return InputQueryAccept(result, edit.Text(), value);
}

} // namespace kv::ui
