// The shutdown manager's page: opening it reads the settings and registers
// the work item as they stand (without writing them); OK writes them and
// registers again. The kind of schedule decides which boxes show; the
// enable box governs every other control of the page but OK.
#include "tools/Shutdown/ShutdownTool.h"

#include <algorithm>

#include "core/AppDir.h"
#include "core/Strings.h"
#include "logic/Settings.h"
#include "logic/Shutdown/ShutdownTask.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/Layout.h"
#include "tools/PageStyle.h"
#include "tools/ToolDialogs.h"

using namespace kv::ui;
using namespace kvn::shutdown;

namespace kvn {

namespace {

// Parent path shared by every item of kLayout.
constexpr const wchar_t* kPage = L"MainNotebook/ShutdownManager";
// X of the label column and of the box column; the other boxes of a row are placed at offsets from
// kBoxX.
constexpr int kLabelX = 24, kBoxX = 170;

// The date row (Once) and the interval row (other kinds) share the same top, as do the week-day
// combo and the monthly-day box; kKindViews shows only one of each pair at a time.
const TLayoutItem kLayout[] = {
    {.name = L"chkShutdownManagerEnable", .make = Make<TFlatCheckBox>, .parent = kPage, .left = kLabelX, .top = 14,
     .width = 480, .height = 18},
    {.name = L"labShutdownManagerShutdown", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 53,
     .width = 140, .height = 14},
    {.name = L"cmbShutdownManagerWhen", .make = Make<TComboBox>, .parent = kPage, .left = kBoxX, .top = 50,
     .width = 160, .height = 21},
    {.name = L"labShutdownManagerStartTime", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 85,
     .width = 140, .height = 14},
    {.name = L"edShutdownManagerHour", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX, .top = 82,
     .width = 50, .height = 21},
    {.name = L"Label32", .make = Make<TLabel>, .parent = kPage, .left = kBoxX + 55, .top = 85, .width = 6,
     .height = 14, .caption = L":"},
    {.name = L"edShutdownManagerMin", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX + 66, .top = 82,
     .width = 50, .height = 21},
    // Once: the date; the other kinds: the interval, in the same row.
    {.name = L"labShutdownRunDate", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 117,
     .width = 140, .height = 14},
    {.name = L"labDD", .make = Make<TLabel>, .parent = kPage, .left = kBoxX, .top = 117, .width = 30, .height = 14},
    {.name = L"edShutdownRunDay", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX + 34, .top = 114,
     .width = 50, .height = 21},
    {.name = L"labMM", .make = Make<TLabel>, .parent = kPage, .left = kBoxX + 98, .top = 117, .width = 44,
     .height = 14},
    {.name = L"edShutdownRunMonth", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX + 146, .top = 114,
     .width = 50, .height = 21},
    {.name = L"labYY", .make = Make<TLabel>, .parent = kPage, .left = kBoxX + 210, .top = 117, .width = 34,
     .height = 14},
    {.name = L"edShutdownRunYear", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX + 248, .top = 114,
     .width = 62, .height = 21},
    {.name = L"labShutdownManagerEvery", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 117,
     .width = 140, .height = 14},
    {.name = L"edShutdownManagerEvery", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX, .top = 114,
     .width = 50, .height = 21},
    {.name = L"lablShutdownManagerUM", .make = Make<TLabel>, .parent = kPage, .left = kBoxX + 58, .top = 117,
     .width = 100, .height = 14, .flags = lfFixedSize},
    {.name = L"labShutdownRunOn", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 149, .width = 140,
     .height = 14},
    {.name = L"cbWeekDay", .make = Make<TComboBox>, .parent = kPage, .left = kBoxX, .top = 146, .width = 160,
     .height = 21},
    {.name = L"edMonthlyDay", .make = Make<TSpinEdit>, .parent = kPage, .left = kBoxX, .top = 146, .width = 50,
     .height = 21},
    {.name = L"labMonthlyMonth", .make = Make<TLabel>, .parent = kPage, .left = kBoxX + 58, .top = 149,
     .width = 200, .height = 14},
    {.name = L"chkShutdownManagerAsk", .make = Make<TFlatCheckBox>, .parent = kPage, .left = kLabelX, .top = 184,
     .width = 480, .height = 18},
    {.name = L"labShutdownRunAs", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 225, .width = 140,
     .height = 14},
    {.name = L"edShutdownManUsername", .make = Make<TComboBox>, .parent = kPage, .left = kBoxX, .top = 222,
     .width = 200, .height = 21},
    {.name = L"labShutdownPassword", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 257,
     .width = 140, .height = 14},
    {.name = L"edShutdownManPassword", .make = Make<TMaskEdit>, .parent = kPage, .left = kBoxX, .top = 254,
     .width = 200, .height = 21},
    {.name = L"labShutdownUsernameHint", .make = Make<TLabel>, .parent = kPage, .left = kBoxX, .top = 284,
     .width = 350, .height = 42, .flags = lfFixedSize},
    {.name = L"labNextRun", .make = Make<TLabel>, .parent = kPage, .left = kLabelX, .top = 345, .width = 140,
     .height = 14},
    {.name = L"labNextRunTime", .make = Make<TLabel>, .parent = kPage, .left = kBoxX, .top = 345, .width = 350,
     .height = 14, .flags = lfFixedSize},
    {.name = L"btnShutdownManOk", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 429, .top = 383,
     .width = 110, .height = 22, .tag = -1},
};

// Fixed English names, Monday first; the chosen index is what is stored in the settings' weekDay.
constexpr const wchar_t* kWeekDays[] = {L"Monday", L"Tuesday", L"Wednesday", L"Thursday",
                                        L"Friday", L"Saturday", L"Sunday"};

// Which controls show for each kind (Once, Daily, Weekly, Monthly).
struct TKindView {
    const wchar_t* control;
    // Indexed by the kind combo's ItemIndex: 0 Once, 1 Daily, 2 Weekly, 3 Monthly.
    bool shown[4];
};
// Controls not listed here, such as the time, ask and account boxes, show for every kind.
constexpr TKindView kKindViews[] = {
    {L"labShutdownManagerEvery", {false, true, true, true}},
    {L"edShutdownManagerEvery", {false, true, true, true}},
    {L"lablShutdownManagerUM", {false, true, true, true}},
    {L"labShutdownRunOn", {false, false, true, true}},
    {L"cbWeekDay", {false, false, true, false}},
    {L"edMonthlyDay", {false, false, false, true}},
    {L"labMonthlyMonth", {false, false, false, true}},
    {L"labShutdownRunDate", {true, false, false, false}},
    {L"edShutdownRunDay", {true, false, false, false}},
    {L"edShutdownRunMonth", {true, false, false, false}},
    {L"edShutdownRunYear", {true, false, false, false}},
    {L"labDD", {true, false, false, false}},
    {L"labMM", {true, false, false, false}},
    {L"labYY", {true, false, false, false}},
};
// Indexed by kind like TKindView::shown; Once has no unit, so the label keeps its last caption,
// which is hidden then anyway.
constexpr const wchar_t* kUnitMessages[] = {nullptr, L"sDays", L"sWeeks", L"sMonths"};

// The next run in the user's short date and long time; no time at midnight.
std::wstring DateTimeText(const SYSTEMTIME& st) {
    // Zero-filled buffers, so a failed format call leaves an empty string rather than garbage.
    wchar_t date[128] = {}, time[128] = {};
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128);
    std::wstring text = date;
    // Only a time of exactly 00:00:00 leaves the time out; 00:00:01 shows it.
    if (st.wHour || st.wMinute || st.wSecond) {
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128);
        text += L" ";
        text += time;
    }
    return text;
}

class TShutdownTool : public TTool {
public:
    // version_ is declared before task_, so it is set before task_ is built from it; reordering
    // those fields would hand task_ an unset version.
    explicit TShutdownTool(TToolHost& host)
        : host_(host), version_(CurrentWindowsVersion()), task_(version_) {
        TForm& form = host.Window();
        // The returned list of created controls is used both for styling and for building
        // governed_.
        const std::vector<TControl*> made = BuildLayout(form, kLayout);
        StylePageControls(made);
        enable_ = &form.Get<TFlatCheckBox>(L"chkShutdownManagerEnable");
        kind_ = &form.Get<TComboBox>(L"cmbShutdownManagerWhen");
        hour_ = &form.Get<TSpinEdit>(L"edShutdownManagerHour");
        minute_ = &form.Get<TSpinEdit>(L"edShutdownManagerMin");
        every_ = &form.Get<TSpinEdit>(L"edShutdownManagerEvery");
        unit_ = &form.Get<TLabel>(L"lablShutdownManagerUM");
        ask_ = &form.Get<TFlatCheckBox>(L"chkShutdownManagerAsk");
        weekDay_ = &form.Get<TComboBox>(L"cbWeekDay");
        monthDay_ = &form.Get<TSpinEdit>(L"edMonthlyDay");
        user_ = &form.Get<TComboBox>(L"edShutdownManUsername");
        password_ = &form.Get<TMaskEdit>(L"edShutdownManPassword");
        day_ = &form.Get<TSpinEdit>(L"edShutdownRunDay");
        month_ = &form.Get<TSpinEdit>(L"edShutdownRunMonth");
        year_ = &form.Get<TSpinEdit>(L"edShutdownRunYear");
        nextRun_ = &form.Get<TLabel>(L"labNextRunTime");
        ok_ = &form.Get<TqeImageExpandButton>(L"btnShutdownManOk");
        // The enable box and OK are left out, so unchecking the box never disables the box itself
        // or the button that saves.
        for (TControl* c : made)
            if (c != enable_ && c != ok_) governed_.push_back(c);

        // Minimum and maximum of each spin box; the interval runs from 1 to 23 and the year from
        // 2000 to 2030.
        const std::pair<TSpinEdit*, std::pair<int, int>> ranges[] = {
            {hour_, {0, 23}}, {minute_, {0, 59}}, {every_, {1, 23}},       {monthDay_, {1, 31}},
            {day_, {1, 31}},  {month_, {1, 12}},  {year_, {2000, 2030}},
        };
        for (auto [spin, range] : ranges) spin->SetRange(range.first, range.second);
        kind_->SetStyle(csDropDownList);
        weekDay_->SetStyle(csDropDownList);
        user_->SetStyle(csDropDownList);
        // The week-day list is filled once here, while the kinds' texts wait for Setup.
        weekDay_->SetItems({std::begin(kWeekDays), std::end(kWeekDays)});
        password_->SetPasswordChar(L'*');
        form.Get<TLabel>(L"labShutdownUsernameHint").SetWordWrap(true);
        if (frmDM) ok_->SetImageList(&frmDM->qeILInside());

        enable_->OnClick = [this](TComponent*) { chkShutdownManagerEnableClick(); };
        monthDay_->OnChange = [this](TComponent*) { chkShutdownManagerEnableClick(); };
        kind_->OnChange = [this](TComponent*) { cmbShutdownManagerWhenClick(); };
        ok_->OnClick = [this](TComponent*) { btnShutdownManOkClick(); };
        host.Window().AddNavigationControl(*ok_);
    }

    // After the language file: the kinds' texts and the accounts to run as.
    void Setup() override {
        // The order of these items must stay Once, Daily, Weekly, Monthly, since kKindViews and
        // kUnitMessages are indexed by it.
        kind_->SetItems({Msg(L"sOnce"), Msg(L"sDaily"), Msg(L"sWeekly"), Msg(L"sMonthly")});
        // The account list depends on whether the version is NT-based.
        FillUserAccountCombo(*user_, IsNTPlatform(version_));
    }

    void PageShown(TPage page) override {
        // Every showing rereads the file, so edits left unsaved are dropped.
        if (page == TPage::ShutdownManager) btnShutDownManagerClick();
    }

private:
    // Reads the settings into the page and registers the work item as they
    // stand; the settings file is not written now.
    void btnShutDownManagerClick() {
        const TShutdownSettings s = ReadShutdownSettings(SettingsPath(AppDir()));
        enable_->SetChecked(s.enabled);
        kind_->SetItemIndex(s.kind);
        hour_->SetValue(s.hour);
        minute_->SetValue(s.minute);
        every_->SetValue(s.every);
        ask_->SetChecked(s.ask);
        weekDay_->SetItemIndex(s.weekDay);
        monthDay_->SetValue(s.monthDay);
        SelectUser(s.userName);
        password_->SetText(s.password);
        day_->SetValue(s.day);
        month_->SetValue(s.month);
        year_->SetValue(s.year);
        // Run by hand so the enabled state and the visible boxes follow the values just loaded.
        chkShutdownManagerEnableClick();
        cmbShutdownManagerWhenClick();
        // FromPage reads back the boxes just filled, so registration sees the loaded values as
        // clamped by the boxes' ranges.
        Register(false);
    }

    void btnShutdownManOkClick() {
        const TShutdownSettings s = FromPage();
        // If writing fails, the error is thrown and the work item is not registered again.
        if (!WriteShutdownSettings(SettingsPath(AppDir()), s))
            throw EUiError(L"Cannot write the settings to \"" + SettingsPath(AppDir()) + L"\".");
        Register(true);
    }

    // The account box selects the item of the stored name (any case), or none.
    void SelectUser(const std::wstring& name) {
        const auto& items = user_->Items();
        // The first item equal to the name, ignoring case, wins.
        auto it = std::find_if(items.begin(), items.end(), [&](const std::wstring& i) { return kv::SameText(i, name); });
        // -1 leaves the box with nothing selected.
        user_->SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
    }

    // What the page shows; numbers typed beyond a box's range are taken at
    // its nearest end, and the box shows that.
    TShutdownSettings FromPage() {
        const auto value = [](TSpinEdit* spin) {
            // For example, an hour typed as 25 is stored as 23, the top of its 0 to 23 range.
            spin->SetValue(spin->Value());
            return static_cast<int>(spin->IntValue());
        };
        TShutdownSettings s;
        s.enabled = enable_->Checked();
        // This may be -1 when no kind is selected; cmbShutdownManagerWhenClick ignores such a
        // value.
        s.kind = kind_->ItemIndex();
        s.hour = value(hour_);
        s.minute = value(minute_);
        s.every = value(every_);
        s.ask = ask_->Checked();
        s.weekDay = weekDay_->ItemIndex();
        s.monthDay = value(monthDay_);
        s.userName = user_->Text();
        s.password = password_->Text();
        s.day = value(day_);
        s.month = value(month_);
        s.year = value(year_);
        return s;
    }

    // At opening a failure stays quiet (the next run says it cannot tell);
    // after OK the user learns that the work item was not saved and why.
    void Register(bool fromOk) {
        TRegistration r;
        {
            // The inner block ends the hourglass before any message box opens.
            TCursorGuard busy(crHourGlass);
            r = task_.Register(FromPage(), AppDir());
        }
        if (r.saved) {
            // A saved item whose next run cannot be read shows the "unable to determine" text
            // instead of a date.
            nextRun_->SetCaption(r.nextRun ? DateTimeText(*r.nextRun) : Msg(L"sUnableToDetermine"));
            return;
        }
        // A missing scheduler is reported both at opening and after OK.
        if (r.noScheduler) {
            Notice(host_.Window(), SchedulerCreateErrorText(r.error), TSign::Error);
            return;
        }
        if (!fromOk) {
            nextRun_->SetCaption(Msg(L"sUnableToDetermine"));
            return;
        }
        // The message names the call that failed and the text of its error code.
        Notice(host_.Window(), Msg(L"sShutdownTaskNotSaved", {r.failedCall, ErrorCodeText(r.error)}), TSign::Error);
    }

    void cmbShutdownManagerWhenClick() {
        const int kind = kind_->ItemIndex();
        // Guards the four-entry tables against no selection or an index beyond Monthly.
        if (kind < 0 || kind > 3) return;
        TForm& form = host_.Window();
        // Every listed control is shown or hidden, so switching kinds never leaves a box from the
        // previous kind visible.
        for (const TKindView& v : kKindViews) form.Get<TControl>(v.control).SetVisible(v.shown[kind]);
        if (kUnitMessages[kind]) unit_->SetCaption(Msg(kUnitMessages[kind]));
    }

    // Every control in governed_ takes the enable box's checked state, so unchecking the box greys
    // out the whole page except the box itself and OK.
    void chkShutdownManagerEnableClick() {
        for (TControl* c : governed_) c->SetEnabled(enable_->Checked());
    }

    TToolHost& host_;
    TWindowsVersion version_;
    TShutdownTask task_;
    TFlatCheckBox* enable_ = nullptr;
    TComboBox* kind_ = nullptr;
    TSpinEdit* hour_ = nullptr;
    TSpinEdit* minute_ = nullptr;
    TSpinEdit* every_ = nullptr;
    TLabel* unit_ = nullptr;
    TFlatCheckBox* ask_ = nullptr;
    TComboBox* weekDay_ = nullptr;
    TSpinEdit* monthDay_ = nullptr;
    TComboBox* user_ = nullptr;
    TMaskEdit* password_ = nullptr;
    TSpinEdit* day_ = nullptr;
    TSpinEdit* month_ = nullptr;
    TSpinEdit* year_ = nullptr;
    TLabel* nextRun_ = nullptr;
    TqeImageExpandButton* ok_ = nullptr;
    std::vector<TControl*> governed_;   // every control of the page but the enable box and OK
};

} // namespace

// Each call creates a new tool bound to the given host.
std::unique_ptr<TTool> MakeShutdownTool(TToolHost& host) { return std::make_unique<TShutdownTool>(host); }

} // namespace kvn
