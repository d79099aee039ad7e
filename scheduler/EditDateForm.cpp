/*
 * Builds the date dialog from a layout table and offers EditDate as its single entry point.
 * EditDate creates the form, puts the given date into its calendar, shows it modally and copies
 * the calendar's date back only when the result is mrOk. A scope guard frees the form on every way
 * out of EditDate. OK and Cancel set their modal results both as button properties and in their
 * click handlers, and they are also the default and cancel buttons for Enter and Escape.
 */
#include "EditDateForm.h"

#include "MonthCalendar.h"
#include "core/Language.h"
#include "ui/Application.h"
#include "ui/DataModule.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"

using namespace kv::ui;

namespace kvsched {

namespace {
const TLayoutItem kLayout[] = {
    {.name = L"MonthCalendar", .make = Make<TMonthCalendar>, .left = 14, .top = 36, .width = 252, .height = 176},
    {.name = L"btnOK", .make = Make<TqeImageExpandButton>, .left = 60, .top = 224, .width = 78, .height = 25,
     .tag = -1, .caption = L"OK"},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .left = 144, .top = 224, .width = 78, .height = 25,
     .tag = -1, .caption = L"Cancel"},
};
} // namespace

TfrmEditDate::TfrmEditDate(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmEditDate");
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    Font().SetColor(RGBColor(2, 76, 150));
    SetPosition(poScreenCenter);
    SetClientSize(280, 262);
    BuildLayout(*this, kLayout);
    // MonthCalendar() dereferences this pointer without a check, so it is usable only once the
    // layout has been built here.
    MonthCalendar_ = &Get<TMonthCalendar>(L"MonthCalendar");
    auto& ok = Get<TqeImageExpandButton>(L"btnOK");
    auto& cancel = Get<TqeImageExpandButton>(L"btnCancel");
    UseDialogButtonLook(ok);
    UseDialogButtonLook(cancel);
    ok.SetModalResult(mrOk);
    ok.SetDefault(true);
    cancel.SetModalResult(mrCancel);
    cancel.SetCancel(true);
    ok.OnClick = [this](TComponent*) { btnOKClick(); };
    cancel.OnClick = [this](TComponent*) { btnCancelClick(); };
    SetFormCaption(kv::CurrentLanguage().GetComponentText(L"frmEditDate", L"Caption"));
    SetActiveControl(MonthCalendar_);
}

void TfrmEditDate::btnOKClick() { SetModalResult(mrOk); }

void TfrmEditDate::btnCancelClick() { SetModalResult(mrCancel); }

bool EditDate(kv::TDateTime& date) {
    auto* dialog = MakeForm<TfrmEditDate>(&Application());
    struct Done {
        TfrmEditDate* form;
        ~Done() { form->Free(); }
    } done{dialog};
    dialog->MonthCalendar().SetDate(date);
    // Any result other than mrOk returns false and leaves `date` as it was passed in.
    if (dialog->ShowModalFlat() != mrOk) return false;
    date = dialog->MonthCalendar().Date();
    return true;
}

} // namespace kvsched
