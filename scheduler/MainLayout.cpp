// The scheduler window's controls as a table: the five task buttons, the
// schedule shared by all tasks, the notebook with one list per task, and
// the window's buttons; then the lists' rows and pictures and the texts.
// Places are client pixels at 96 pixels per inch.
#include <string>

#include "MainForm.h"
#include "core/AppDir.h"
#include "core/Language.h"
#include "scheduler/core/Parameters.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/ImageList.h"
#include "ui/Layout.h"
#include "ui/Localize.h"
#include "ui/Menu.h"
#include "ui/Notebook.h"
#include "ui/RoundedFlatButton.h"
#include "ui/Timer.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvsched {

namespace {

constexpr TColor kWindowColor = RGBColor(238, 238, 238);
constexpr TColor kTextColor = RGBColor(2, 76, 150);

// Task buttons down the left side, one every kTaskStep pixels.
constexpr int kTaskLeft = 14, kTaskTop = 38, kTaskStep = 76, kTaskWidth = 116, kTaskHeight = 70;
// Rows of the schedule group, from its top.
constexpr int kRuleTop = 22, kRuleStep = 24;
// Top of schedule row i inside the group. For example, Row(0) is 22 and Row(6) is 22 + 6·24 = 166.
// Spin edits sit 2 pixels above their row and labels 1 pixel below it.
constexpr int Row(int i) { return kRuleTop + kRuleStep * i; }

// One name is used three ways: as the group's control name, as the parent key of the controls
// inside it, and as the component name for its caption in LoadTexts.
constexpr wchar_t kGroup[] = L"grpIntervals";
// The page names, separated by '|', are given to the notebook as its caption. Each list and list
// button names its page as "Notebook/<page>" in its parent field.
constexpr wchar_t kPages[] = L"TaskRegistryCleaner|TaskInternetPrivacy|TaskFolderCleaner|TaskAppLauncher|TaskJunkFiles";

// Items without a parent are placed on the form's client area, the rest inside their group or
// notebook page. Every parent comes before the items that name it. The task buttons' tops are 38,
// 114, 190, 266 and 342. The bevel frames the first button with 2 pixels on each side: left 12,
// top 36, 120 by 74.
const TLayoutItem kLayout[] = {
    {.name = L"bvTask", .make = Make<TBevel>, .left = kTaskLeft - 2, .top = kTaskTop - 2, .width = kTaskWidth + 4,
     .height = kTaskHeight + 4},
    {.name = L"btnRegistryCleaner", .make = Make<TRoundedFlatSpeedButton>, .left = kTaskLeft, .top = kTaskTop,
     .width = kTaskWidth, .height = kTaskHeight},
    {.name = L"btnInternetPrivacy", .make = Make<TRoundedFlatSpeedButton>, .left = kTaskLeft,
     .top = kTaskTop + kTaskStep, .width = kTaskWidth, .height = kTaskHeight},
    {.name = L"btnFolderCleaner", .make = Make<TRoundedFlatSpeedButton>, .left = kTaskLeft,
     .top = kTaskTop + 2 * kTaskStep, .width = kTaskWidth, .height = kTaskHeight},
    {.name = L"btnApplicationLauncher", .make = Make<TRoundedFlatSpeedButton>, .left = kTaskLeft,
     .top = kTaskTop + 3 * kTaskStep, .width = kTaskWidth, .height = kTaskHeight},
    {.name = L"btnJunkFiles", .make = Make<TRoundedFlatSpeedButton>, .left = kTaskLeft,
     .top = kTaskTop + 4 * kTaskStep, .width = kTaskWidth, .height = kTaskHeight},

    {.name = L"labFuncName", .make = Make<TLabel>, .left = 148, .top = 36, .width = 460, .height = 18,
     .flags = lfFixedSize},
    {.name = L"chkEnabled", .make = Make<TFlatCheckBox>, .left = 148, .top = 62, .width = 380, .height = 17,
     .caption = L"Run this task by itself"},
    {.name = kGroup, .make = Make<TGroupBox>, .left = 148, .top = 86, .width = 462, .height = 222},

    {.name = L"radEvery1", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(0), .width = 62,
     .height = 17},
    {.name = L"edTime1", .make = Make<TSpinEdit>, .parent = kGroup, .left = 78, .top = Row(0) - 2, .width = 56,
     .height = 21},
    {.name = L"labMinutes", .make = Make<TLabel>, .parent = kGroup, .left = 142, .top = Row(0) + 1,
     .caption = L"minutes"},
    {.name = L"radEvery2", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(1), .width = 62,
     .height = 17},
    {.name = L"edTime2", .make = Make<TSpinEdit>, .parent = kGroup, .left = 78, .top = Row(1) - 2, .width = 56,
     .height = 21},
    {.name = L"labHours", .make = Make<TLabel>, .parent = kGroup, .left = 142, .top = Row(1) + 1, .caption = L"hours"},
    {.name = L"radEvery3", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(2), .width = 62,
     .height = 17},
    {.name = L"edTime3", .make = Make<TSpinEdit>, .parent = kGroup, .left = 78, .top = Row(2) - 2, .width = 56,
     .height = 21},
    {.name = L"labDaysAt", .make = Make<TLabel>, .parent = kGroup, .left = 142, .top = Row(2) + 1,
     .caption = L"days at"},
    {.name = L"edHour", .make = Make<TSpinEdit>, .parent = kGroup, .left = 232, .top = Row(2) - 2, .width = 50,
     .height = 21},
    {.name = L"labTimeSeparator1", .make = Make<TLabel>, .parent = kGroup, .left = 286, .top = Row(2) + 1,
     .caption = L":"},
    {.name = L"edMin", .make = Make<TSpinEdit>, .parent = kGroup, .left = 294, .top = Row(2) - 2, .width = 50,
     .height = 21},
    {.name = L"radEvery4", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(3), .width = 62,
     .height = 17},
    {.name = L"edTime4", .make = Make<TSpinEdit>, .parent = kGroup, .left = 78, .top = Row(3) - 2, .width = 56,
     .height = 21},
    {.name = L"labWeeksOn", .make = Make<TLabel>, .parent = kGroup, .left = 142, .top = Row(3) + 1,
     .caption = L"weeks on"},
    {.name = L"cmbDays", .make = Make<TComboBox>, .parent = kGroup, .left = 232, .top = Row(3) - 2, .width = 140,
     .height = 21},
    {.name = L"radEvery5", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(4), .width = 62,
     .height = 17},
    {.name = L"edTime5", .make = Make<TSpinEdit>, .parent = kGroup, .left = 78, .top = Row(4) - 2, .width = 56,
     .height = 21},
    {.name = L"labMonthsOnDay", .make = Make<TLabel>, .parent = kGroup, .left = 142, .top = Row(4) + 1,
     .caption = L"months on day"},
    {.name = L"edDayofMonth", .make = Make<TSpinEdit>, .parent = kGroup, .left = 250, .top = Row(4) - 2,
     .width = 50, .height = 21},
    {.name = L"radEvery6", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(5), .width = 430,
     .height = 17},
    {.name = L"radEvery8", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(6), .width = 62,
     .height = 17},
    {.name = L"edDate", .make = Make<TEdit>, .parent = kGroup, .left = 78, .top = Row(6) - 2, .width = 100,
     .height = 21},
    {.name = L"btnDate", .make = Make<TFlatButton>, .parent = kGroup, .left = 180, .top = Row(6) - 2, .width = 22,
     .height = 21, .caption = L"..."},
    {.name = L"labOnDateAt", .make = Make<TLabel>, .parent = kGroup, .left = 210, .top = Row(6) + 1,
     .caption = L"at"},
    {.name = L"edOnDateHour", .make = Make<TSpinEdit>, .parent = kGroup, .left = 232, .top = Row(6) - 2,
     .width = 50, .height = 21},
    {.name = L"labTimeSeparator2", .make = Make<TLabel>, .parent = kGroup, .left = 286, .top = Row(6) + 1,
     .caption = L":"},
    {.name = L"edOnDateMin", .make = Make<TSpinEdit>, .parent = kGroup, .left = 294, .top = Row(6) - 2,
     .width = 50, .height = 21},
    {.name = L"radEvery7", .make = Make<TRadioButton>, .parent = kGroup, .left = 12, .top = Row(7), .width = 250,
     .height = 17},
    {.name = L"edMB", .make = Make<TSpinEdit>, .parent = kGroup, .left = 264, .top = Row(7) - 2, .width = 100,
     .height = 21},
    {.name = L"labMB", .make = Make<TLabel>, .parent = kGroup, .left = 370, .top = Row(7) + 1, .caption = L"MB"},

    {.name = L"Notebook", .make = Make<TNotebook>, .left = 148, .top = 316, .width = 462, .height = 192,
     .caption = kPages},
    {.name = L"RegistryList", .make = Make<TTreeList>, .parent = L"Notebook/TaskRegistryCleaner", .width = 462,
     .height = 192},
    {.name = L"PrivacyTree", .make = Make<TTreeList>, .parent = L"Notebook/TaskInternetPrivacy", .width = 462,
     .height = 192},
    {.name = L"FoldersTree", .make = Make<TTreeList>, .parent = L"Notebook/TaskFolderCleaner", .width = 462,
     .height = 162},
    {.name = L"btnAddFolder", .make = Make<TqeImageExpandButton>, .parent = L"Notebook/TaskFolderCleaner",
     .top = 168, .width = 110, .height = 22, .tag = 2, .caption = L"Add..."},
    {.name = L"btnDeleteFolder", .make = Make<TqeImageExpandButton>, .parent = L"Notebook/TaskFolderCleaner",
     .left = 116, .top = 168, .width = 110, .height = 22, .tag = 7, .caption = L"Delete"},
    {.name = L"LaunchTree", .make = Make<TTreeList>, .parent = L"Notebook/TaskAppLauncher", .width = 462,
     .height = 162},
    {.name = L"btnAddLaunch", .make = Make<TqeImageExpandButton>, .parent = L"Notebook/TaskAppLauncher",
     .top = 168, .width = 110, .height = 22, .tag = 0, .caption = L"Add..."},
    {.name = L"btnDeleteLaunch", .make = Make<TqeImageExpandButton>, .parent = L"Notebook/TaskAppLauncher",
     .left = 116, .top = 168, .width = 110, .height = 22, .tag = 6, .caption = L"Delete"},
    {.name = L"lvJunkFolders", .make = Make<TTreeList>, .parent = L"Notebook/TaskJunkFiles", .width = 462,
     .height = 162},
    {.name = L"btnJunkAdd", .make = Make<TqeImageExpandButton>, .parent = L"Notebook/TaskJunkFiles", .top = 168,
     .width = 110, .height = 22, .tag = 2, .caption = L"Add..."},
    {.name = L"btnJunkDelete", .make = Make<TqeImageExpandButton>, .parent = L"Notebook/TaskJunkFiles",
     .left = 116, .top = 168, .width = 110, .height = 22, .tag = 7, .caption = L"Delete"},

    {.name = L"btnRunNow", .make = Make<TqeImageExpandButton>, .left = 148, .top = 516, .width = 110, .height = 25,
     .tag = 15, .caption = L"Run now"},
    {.name = L"btnOK", .make = Make<TqeImageExpandButton>, .left = 420, .top = 516, .width = 92, .height = 25,
     .tag = -1, .caption = L"OK"},
    {.name = L"btnCancel", .make = Make<TqeImageExpandButton>, .left = 518, .top = 516, .width = 92, .height = 25,
     .tag = -1, .caption = L"Cancel"},
    // The spin edits' buttons take their colours from this one.
    {.name = L"btnBTNForSpins", .make = Make<TFlatButton>, .left = 0, .top = 0, .width = 10, .height = 10,
     .flags = lfHidden},
};

// Rule radio buttons by rule number: radEvery8 stands for the date (7) and
// radEvery7 for free space (8).
constexpr const wchar_t* kRuleButtons[9] = {nullptr,     L"radEvery1", L"radEvery2", L"radEvery3", L"radEvery4",
                                            L"radEvery5", L"radEvery6", L"radEvery8", L"radEvery7"};
// Message keys for the rule captions, indexed by rule number like kRuleButtons. Rules 1 to 5 share
// "sEvery". Rule 7's key "sEvery7" goes to radEvery8 and rule 8's key "sEvery8" goes to radEvery7,
// since captions follow the rule number, not the control name.
constexpr const wchar_t* kRuleCaptions[9] = {nullptr, L"sEvery", L"sEvery",  L"sEvery", L"sEvery",
                                             L"sEvery", L"sEvery6", L"sEvery7", L"sEvery8"};
// Day keys starting with Sunday at index 0. The day list's item indexes follow this order.
constexpr const wchar_t* kWeekdays[7] = {L"sSunday",   L"sMonday", L"sTuesday", L"sWednesday",
                                         L"sThursday", L"sFriday", L"sSaturday"};
// Pictures of the privacy list, by picture number.
constexpr const wchar_t* kPrivacyPictures[5] = {L"Privacy0.bmp", L"Privacy1.bmp", L"Privacy2.bmp",
                                                L"Privacy3.bmp", L"Privacy4.bmp"};

// Looks up a spin edit by name, gives it its range and starts it at the lower bound. The returned
// reference is to the form's own control, and callers keep its address.
TSpinEdit& Spin(TComponent& form, const wchar_t* name, int min, int max) {
    auto& spin = form.Get<TSpinEdit>(name);
    spin.SetRange(min, max);
    spin.SetValue(min);
    return spin;
}

} // namespace

// The order matters. The layout is built first, then the pointers are looked up, then the image
// list and timer are made. Styling, the lists and the tray menu come last because they use those
// pointers.
void TfrmSchedulerMain::BuildControls() {
    BuildLayout(*this, kLayout);
    for (int t = 0; t < kTaskCount; ++t) taskButtons_[t] = &Get<TRoundedFlatSpeedButton>(kTasks[t].button);
    bvTask = &Get<TBevel>(L"bvTask");
    labFuncName = &Get<TLabel>(L"labFuncName");
    chkEnabled = &Get<TFlatCheckBox>(L"chkEnabled");
    grpIntervals = &Get<TGroupBox>(kGroup);
    // Index 0 stays null: rule numbers run from 1 to 8.
    for (int rule = 1; rule < 9; ++rule) ruleButtons_[rule] = &Get<TRadioButton>(kRuleButtons[rule]);
    // edTime1 to edTime5 go to edTime[0] to edTime[4], all sharing the count range.
    for (int i = 0; i < 5; ++i)
        edTime[i] = &Spin(*this, (L"edTime" + std::to_wstring(i + 1)).c_str(), kCountRange.min, kCountRange.max);
    edHour = &Spin(*this, L"edHour", kHourRange.min, kHourRange.max);
    edMin = &Spin(*this, L"edMin", kMinuteRange.min, kMinuteRange.max);
    edDayofMonth = &Spin(*this, L"edDayofMonth", kDayOfMonthRange.min, kDayOfMonthRange.max);
    edMB = &Spin(*this, L"edMB", kMBRange.min, kMBRange.max);
    edOnDateHour = &Spin(*this, L"edOnDateHour", kHourRange.min, kHourRange.max);
    edOnDateMin = &Spin(*this, L"edOnDateMin", kMinuteRange.min, kMinuteRange.max);
    cmbDays = &Get<TComboBox>(L"cmbDays");
    // A drop-down list lets only the listed days be picked, not typed text.
    cmbDays->SetStyle(csDropDownList);
    edDate = &Get<TEdit>(L"edDate");
    Notebook = &Get<TNotebook>(L"Notebook");
    RegistryList = &Get<TTreeList>(L"RegistryList");
    PrivacyTree = &Get<TTreeList>(L"PrivacyTree");
    FoldersTree = &Get<TTreeList>(L"FoldersTree");
    LaunchTree = &Get<TTreeList>(L"LaunchTree");
    lvJunkFolders = &Get<TTreeList>(L"lvJunkFolders");

    // A 16 by 16 image list owned by the form; the privacy list's pictures are loaded into it.
    InternetPrivacyImageList = new TImageList(this, 16, 16);
    InternetPrivacyImageList->SetName(L"InternetPrivacyImageList");

    // 5000 ms, so the timer fires every five seconds once enabled. It stays off until FormCreate
    // checks whether the scheduler is on.
    Timer = new TTimer(this);
    Timer->SetName(L"Timer");
    Timer->SetEnabled(false);
    Timer->SetInterval(5000);

    StyleControls();
    BuildTaskLists();
    BuildTrayMenu();
}

void TfrmSchedulerMain::StyleControls() {
    // Every label on the form is made transparent and shows '&' literally instead of as an
    // accelerator.
    for (TComponent* c : ComponentList()) {
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            label->SetTransparent(true);
            label->SetShowAccelChar(false);
        }
    }
    labFuncName->Font().SetStyle(fsBold);
    // A negative font height sets the character height in pixels, here 14.
    labFuncName->Font().SetHeight(-14);
    chkEnabled->Font().SetStyle(fsBold);
    grpIntervals->SetBorderColor(RGBColor(180, 202, 220));
    for (TRoundedFlatSpeedButton* b : taskButtons_) {
        b->SetCursor(crHandPoint);
        b->SetSpacing(4);
    }
    bvTask->SetShape(bsFrame);
    // Without the data module, the window's buttons keep their default look and the list buttons
    // get no image list.
    if (frmDM) {
        for (const wchar_t* name : {L"btnRunNow", L"btnOK", L"btnCancel"})
            UseDialogButtonLook(Get<TqeImageExpandButton>(name));
        for (const wchar_t* name : {L"btnAddFolder", L"btnDeleteFolder", L"btnAddLaunch", L"btnDeleteLaunch",
                                    L"btnJunkAdd", L"btnJunkDelete"}) {
            auto& b = Get<TqeImageExpandButton>(name);
            b.SetImageList(&frmDM->qeILInside());
            b.SetCursor(crHandPoint);
        }
    }
    // The hidden button is only a colour source. The spin edits take their button colours from it,
    // and the date button copies both its colours and its face colour.
    auto& spinColours = Get<TFlatButton>(L"btnBTNForSpins");
    StyleSpinEdits(*this, spinColours);
    Get<TFlatButton>(L"btnDate").TakeColors(spinColours);
    Get<TFlatButton>(L"btnDate").SetColor(spinColours.Color());
}

// The lists: the registry roots and the privacy items with check boxes, the
// three path lists with one column each.
void TfrmSchedulerMain::BuildTaskLists() {
    // Each of the five lists gets one header-less column, 440 pixels wide inside a 462-pixel list.
    for (TTreeList* list : {RegistryList, PrivacyTree, FoldersTree, LaunchTree, lvJunkFolders}) {
        list->SetShowHeader(false);
        list->AddColumn(L"", 440);
    }
    RegistryList->SetCheckBoxes(true);
    // One checkable row per registry root, in the order of kRegistryRoots.
    for (const wchar_t* root : kRegistryRoots) RegistryList->Rows().AddRow(kv::TreeListNewRow{.texts = {root}});

    // Pictures are added in file order. A file that cannot be loaded is skipped, and the pictures
    // after it take the next free index.
    for (const wchar_t* file : kPrivacyPictures) {
        TBitmap picture;
        if (picture.TryLoadFromFile(AppDir() + kTaskPictureFolder + file))
            InternetPrivacyImageList->AddMasked(picture, picture.TransparentColor());
    }
    PrivacyTree->SetImages(InternetPrivacyImageList);
    PrivacyTree->SetCheckBoxes(true);
    // heading holds the row index of the latest heading. Rows with a negative flag become
    // top-level headings without a check box, and each other row becomes a child of the heading
    // before it.
    int heading = -1;
    const kv::TLanguage& lang = kv::CurrentLanguage();
    for (const TPrivacyRow& row : kPrivacyRows) {
        kv::TreeListNewRow r{.texts = {lang.GetMessage(row.message)}, .image = row.picture};
        if (row.flag < 0) {
            r.checkBox = false;
            heading = PrivacyTree->Rows().AddRow(std::move(r));
        } else {
            PrivacyTree->Rows().AddChild(heading, std::move(r));
        }
    }
}

// A picture that cannot be loaded leaves that button's glyph unchanged. The TaskPictures query
// reports which buttons have one.
void TfrmSchedulerMain::LoadTaskPictures() {
    for (int t = 0; t < kTaskCount; ++t) {
        TBitmap picture;
        if (picture.TryLoadFromFile(AppDir() + kTaskPictureFolder + kTasks[t].picture))
            taskButtons_[t]->SetGlyph(picture);
    }
}

// Sets the captions that depend on the language: task buttons, rule buttons, the group, the day
// list and the tray menu items.
void TfrmSchedulerMain::LoadTexts() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    for (int t = 0; t < kTaskCount; ++t) taskButtons_[t]->SetCaption(lang.GetMessage(kTasks[t].buttonMessage));
    for (int rule = 1; rule < 9; ++rule) ruleButtons_[rule]->SetCaption(lang.GetMessage(kRuleCaptions[rule]));
    grpIntervals->SetCaption(lang.GetComponentText(kGroup, L"Caption"));
    std::vector<std::wstring> days;
    for (const wchar_t* day : kWeekdays) days.push_back(lang.GetMessage(day));
    // The selected day is kept across the item replacement. For example, Wednesday at index 3 is
    // still index 3 after the new texts are loaded, and no selection (-1) stays none.
    const int day = cmbDays->ItemIndex();
    cmbDays->SetItems(std::move(days));
    cmbDays->SetItemIndex(day);
    // Pairs of menu item name and message key. The names do not always match the keys; for
    // example, mnStartPXW is captioned from "mnStartKVN".
    const std::pair<const wchar_t*, const wchar_t*> items[] = {
        {L"mnStartPXW", L"mnStartKVN"},     {L"mnEnabled", L"mnEnableSched"}, {L"mnConfig", L"mnOpenSched"},
        {L"HideTrayIcon1", L"mnHideTrayIcon"}, {L"mnDisable", L"mnDisableClose"}, {L"mnClose", L"mnClose"},
    };
    for (auto [item, key] : items) Get<TMenuItem>(item).SetCaption(lang.GetMessage(key));
}

} // namespace kvsched
