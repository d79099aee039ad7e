/*
 * Builds the result filter dialog from a layout table and turns its controls into filter criteria.
 * The constructor lays out, styles and presets the controls, then hooks FormCreate and FormShow to
 * the window's events. FormCreate fills in the captions from the current language. FormShow moves
 * the right calendar clear of the left one and resets the name, date and size choices. Criteria
 * reads every control back at the moment it is called. The safety boxes are ticked only in the
 * constructor, and the calendars and unit lists are never reset, so they keep the user's choice
 * from one showing to the next.
 */
#include "tools/Results/FilterForm.h"

#include <algorithm>

#include "core/Language.h"
#include "logic/Scans/Classify.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/DialogLook.h"
#include "ui/Edits.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/MonthCalendar.h"

using namespace kv::ui;

namespace kvn {

namespace {

// Each control is placed in its parent's coordinates. Entries with a parent sit inside the named
// group box, which comes earlier in the table. Every Get below looks a control up by the name
// given here.
const TLayoutItem kLayout[] = {
    {.name = L"labKeepFiles", .make = Make<TLabel>, .left = 24, .top = 36, .width = 400, .height = 14},
    {.name = L"grpByName", .make = Make<TGroupBox>, .left = 24, .top = 58, .width = 572, .height = 52},
    {.name = L"chkName", .make = Make<TFlatCheckBox>, .parent = L"grpByName", .left = 10, .top = 22, .width = 110,
     .height = 17},
    {.name = L"edName", .make = Make<TEdit>, .parent = L"grpByName", .left = 128, .top = 20, .width = 432,
     .height = 19},
    {.name = L"grpByDate", .make = Make<TGroupBox>, .left = 24, .top = 118, .width = 572, .height = 204},
    {.name = L"chkNotOlderThan", .make = Make<TFlatCheckBox>, .parent = L"grpByDate", .left = 10, .top = 20,
     .width = 230, .height = 17},
    {.name = L"MonthCalendar1", .make = Make<TMonthCalendar>, .parent = L"grpByDate", .left = 10, .top = 40,
     .width = 270, .height = 154},
    {.name = L"chkNewerThan", .make = Make<TFlatCheckBox>, .parent = L"grpByDate", .left = 292, .top = 20,
     .width = 230, .height = 17},
    {.name = L"MonthCalendar2", .make = Make<TMonthCalendar>, .parent = L"grpByDate", .left = 292, .top = 40,
     .width = 270, .height = 154},
    {.name = L"grpBySize", .make = Make<TGroupBox>, .left = 24, .top = 326, .width = 572, .height = 76},
    {.name = L"chkSmallerThan", .make = Make<TFlatCheckBox>, .parent = L"grpBySize", .left = 10, .top = 22,
     .width = 150, .height = 17},
    {.name = L"edSmallerThan", .make = Make<TSpinEdit>, .parent = L"grpBySize", .left = 168, .top = 20, .width = 110,
     .height = 21},
    {.name = L"cmbSmallerThan", .make = Make<TComboBox>, .parent = L"grpBySize", .left = 286, .top = 20, .width = 80,
     .height = 21},
    {.name = L"chkLargerThan", .make = Make<TFlatCheckBox>, .parent = L"grpBySize", .left = 10, .top = 48,
     .width = 150, .height = 17},
    {.name = L"edLargenThan", .make = Make<TSpinEdit>, .parent = L"grpBySize", .left = 168, .top = 46, .width = 110,
     .height = 21},
    {.name = L"cmbLargenThan", .make = Make<TComboBox>, .parent = L"grpBySize", .left = 286, .top = 46, .width = 80,
     .height = 21},
    {.name = L"grpBySecurity", .make = Make<TGroupBox>, .left = 24, .top = 410, .width = 572, .height = 48},
    {.name = L"chkSafe", .make = Make<TFlatCheckBox>, .parent = L"grpBySecurity", .left = 10, .top = 22, .width = 120,
     .height = 17},
    {.name = L"chkWarning", .make = Make<TFlatCheckBox>, .parent = L"grpBySecurity", .left = 170, .top = 22,
     .width = 120, .height = 17},
    {.name = L"chkCritical", .make = Make<TFlatCheckBox>, .parent = L"grpBySecurity", .left = 330, .top = 22,
     .width = 120, .height = 17},
    {.name = L"btnOK", .make = Make<TFlatButton>, .left = 424, .top = 470, .width = 81, .height = 25},
    {.name = L"btnCancel", .make = Make<TFlatButton>, .left = 515, .top = 470, .width = 81, .height = 25},
};

// These are the controls whose caption comes from the language, under their own name and the key
// Caption. Edits, spin edits, unit lists and calendars are not in it, so FormCreate leaves them
// alone. A new captioned control in kLayout needs its name here as well.
constexpr const wchar_t* kCaptioned[] = {L"labKeepFiles",    L"grpByName",      L"chkName",       L"grpByDate",
                                         L"chkNotOlderThan", L"chkNewerThan",   L"grpBySize",     L"chkSmallerThan",
                                         L"chkLargerThan",   L"grpBySecurity",  L"chkSafe",       L"chkWarning",
                                         L"chkCritical",     L"btnOK",          L"btnCancel"};

} // namespace

TfrmFilter::TfrmFilter(TComponent* owner) : TFlatForm(owner) {
    SetUniqueName(L"frmFilter");
    StyleDialogForm(*this);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 620, 510);
    // The layout has to be built before any Get below, since every control is looked up by the
    // name it got there.
    BuildLayout(*this, kLayout);
    Get<TLabel>(L"labKeepFiles").SetTransparent(true);
    Get<TLabel>(L"labKeepFiles").Font().SetStyle(kv::ui::fsBold);
    for (const wchar_t* name : {L"grpByName", L"grpByDate", L"grpBySize", L"grpBySecurity"}) {
        Get<TGroupBox>(name).SetBorderColor(kDialogText);
    }
    for (const wchar_t* name : {L"chkName", L"chkNotOlderThan", L"chkNewerThan", L"chkSmallerThan", L"chkLargerThan",
                                L"chkSafe", L"chkWarning", L"chkCritical"}) {
        auto& box = Get<TFlatCheckBox>(name);
        box.SetColorBox(kDialogFace);
        box.SetColorBorder(kDialogText);
        box.SetColorCheck(kDialogText);
    }
    // The safety boxes are ticked only here. FormShow leaves them alone, so a box the user
    // unticked stays unticked at the next showing.
    for (const wchar_t* name : {L"chkSafe", L"chkWarning", L"chkCritical"}) Get<TFlatCheckBox>(name).SetChecked(true);
    StyleDialogEdit(Get<TEdit>(L"edName"));
    // The name box follows the text: typing a mask ticks it and emptying the edit unticks it. If
    // the user unticks it by hand with text in place, Criteria reports ByName false with the masks
    // still filled in.
    Get<TEdit>(L"edName").OnChange = [this](TComponent*) {
        Get<TFlatCheckBox>(L"chkName").SetChecked(!Get<TEdit>(L"edName").Text().empty());
    };
    for (const wchar_t* name : {L"edSmallerThan", L"edLargenThan"}) {
        auto& spin = Get<TSpinEdit>(name);
        spin.SetDecimals(1);
        // Sizes run from 0 to 10,000,000 in steps of 0.5 with one decimal. The number means
        // nothing alone; Criteria pairs it with the unit list beside it.
        spin.SetRange(0, 10000000);
        spin.SetIncrement(0.5);
        StyleDialogEdit(spin.Editor());
    }
    for (const wchar_t* name : {L"cmbSmallerThan", L"cmbLargenThan"}) {
        auto& units = Get<TComboBox>(name);
        units.SetStyle(csDropDownList);
        units.SetItems({L"Bytes", L"KB", L"MB", L"GB"});
        // Index 2 is MB in the items just set. Criteria hands the index itself to
        // LargeFileThreshold, so 1.5 with MB chosen goes there as (1.5, 2). The item order is
        // therefore part of what that call receives.
        units.SetItemIndex(2);
        units.SetColor(kDialogFace);
    }
    auto& ok = Get<TFlatButton>(L"btnOK");
    auto& cancel = Get<TFlatButton>(L"btnCancel");
    for (TFlatButton* b : {&ok, &cancel}) StyleDialogButton(*b);
    ok.SetDefault(true);
    ok.SetModalResult(mrOk);
    cancel.SetCancel(true);
    cancel.SetModalResult(mrCancel);
    OnCreate = [this](TComponent*) { FormCreate(); };
    OnShow = [this](TComponent*) { FormShow(); };
}

void TfrmFilter::FormCreate() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    SetFormCaption(lang.GetComponentText(L"frmFilter", L"Caption"));
    for (const wchar_t* name : kCaptioned) Get<TControl>(name).SetCaption(lang.GetComponentText(name, L"Caption"));
}

void TfrmFilter::FormShow() {
    // A calendar grows to a whole month in the font it got: the second one
    // keeps clear of the first.
    const auto& first = Get<TMonthCalendar>(L"MonthCalendar1");
    auto& second = Get<TMonthCalendar>(L"MonthCalendar2");
    // With the layout's numbers, the left calendar ends at 10 + 270 = 280, and the 12-pixel gap
    // gives 292, the right one's own place, so nothing moves. Had the left calendar grown to 300
    // wide, the right one and its box would shift to 322. The max never moves it further left.
    const int left = std::max(second.Left(), first.Left() + first.Width() + 12);
    second.SetBounds(left, second.Top(), second.Width(), second.Height());
    Get<TFlatCheckBox>(L"chkNewerThan").SetLeft(left);
    // Only the name, date and size boxes are unticked; the calendars' dates and the chosen units
    // are kept.
    for (const wchar_t* name : {L"chkName", L"chkNotOlderThan", L"chkNewerThan", L"chkSmallerThan", L"chkLargerThan"})
        Get<TFlatCheckBox>(name).SetChecked(false);
    Get<TEdit>(L"edName").SetText(L"");
    // The box is unticked again after the text is emptied, so it ends unticked whatever the edit's
    // change handler made of it.
    Get<TFlatCheckBox>(L"chkName").SetChecked(false);
    Get<TSpinEdit>(L"edSmallerThan").SetValue(0);
    Get<TSpinEdit>(L"edLargenThan").SetValue(0);
}

// Reads every control at the time of the call, so it belongs after the window has closed with OK.
// Limits, dates and masks are filled in even when their box is unticked.
results::TFilterCriteria TfrmFilter::Criteria() const {
    const TfrmFilter* self = this;
    auto checked = [self](const wchar_t* name) { return self->Get<TFlatCheckBox>(name).Checked(); };
    results::TFilterCriteria c;
    c.ByName = checked(L"chkName");
    c.Masks = self->Get<TEdit>(L"edName").Text();
    c.WrittenBefore = checked(L"chkNotOlderThan");
    // The left calendar, with the NotOlderThan box, fills WrittenBefore and Before. The right one,
    // with the NewerThan box, fills WrittenAfter and After.
    c.Before = self->Get<TMonthCalendar>(L"MonthCalendar1").Date();
    c.WrittenAfter = checked(L"chkNewerThan");
    c.After = self->Get<TMonthCalendar>(L"MonthCalendar2").Date();
    c.SmallerThan = checked(L"chkSmallerThan");
    c.SmallerLimit = LargeFileThreshold(self->Get<TSpinEdit>(L"edSmallerThan").Value(),
                                        self->Get<TComboBox>(L"cmbSmallerThan").ItemIndex());
    c.LargerThan = checked(L"chkLargerThan");
    c.LargerLimit = LargeFileThreshold(self->Get<TSpinEdit>(L"edLargenThan").Value(),
                                       self->Get<TComboBox>(L"cmbLargenThan").ItemIndex());
    c.KeepSafe = checked(L"chkSafe");
    c.KeepWarning = checked(L"chkWarning");
    c.KeepCritical = checked(L"chkCritical");
    return c;
}

} // namespace kvn
