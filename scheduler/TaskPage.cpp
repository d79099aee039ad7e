// The task page: one record on the page and back, task selection, OK,
// Cancel, Run now, the list buttons and the date picker.
#include <windows.h>
#include <commdlg.h>

#include <cmath>

#include "EditDateForm.h"
#include "MainForm.h"
#include "core/Language.h"
#include "logic/FolderCleaner/FolderGuard.h"
#include "scheduler/core/Parameters.h"
#include "ui/BFolder.h"
#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/Notebook.h"
#include "ui/RoundedFlatButton.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvsched {

namespace {
// Member pointers to the five time fields, so that edTime[i] and the record's i-th time pair up by
// index in ShowTask and PageToRecord.
constexpr int32_t TSchedFunc::*kTimes[5] = {&TSchedFunc::Time1, &TSchedFunc::Time2, &TSchedFunc::Time3,
                                           &TSchedFunc::Time4, &TSchedFunc::Time5};

// Truncates toward zero, so a spin value of 7.9 is stored as 7.
int32_t SpinValue(const TSpinEdit& spin) { return static_cast<int32_t>(std::trunc(spin.Value())); }

void AddPathRow(TTreeList& list, const std::wstring& path) {
    // Path rows have no check box; the path is the row's only text.
    list.Rows().AddRow(kv::TreeListNewRow{.texts = {path}, .checkBox = false});
}

void DeleteSelectedRow(TTreeList& list) {
    // When no row is selected, Selected is below zero and nothing is deleted.
    if (int row = list.Selected(); row >= 0) list.Rows().DeleteRow(row);
}
} // namespace

// Any task number without a list of its own, out-of-range ones included, gets the junk folders
// list.
TTreeList& TfrmSchedulerMain::TaskList(int task) const {
    switch (task) {
    case TaskRegistryCleaner: return *RegistryList;
    case TaskInternetPrivacy: return *PrivacyTree;
    case TaskFolderCleaner: return *FoldersTree;
    case TaskAppLauncher: return *LaunchTree;
    default: return *lvJunkFolders;
    }
}

// Rule buttons are numbered 1 to 8. The first ticked one wins, and when none is ticked the result
// is ruleNone.
int TfrmSchedulerMain::PageRule() const {
    for (int rule = 1; rule < 9; ++rule)
        if (ruleButtons_[rule]->Checked()) return rule;
    return ruleNone;
}

// The registry and privacy lists keep their rows and only take their ticks from the flags. Every
// other list is cleared and rebuilt from the bar-separated paths.
void TfrmSchedulerMain::ListToPage(int task, const std::wstring& parameters) {
    TTreeList& list = TaskList(task);
    kv::TreeListModel& rows = list.Rows();
    rows.BeginUpdate();
    if (task == TaskRegistryCleaner) {
        // Row i reads flag i of the parameters.
        for (int i = 0; i < rows.Count(); ++i) rows.SetChecked(i, ReadFlag(parameters, static_cast<size_t>(i), true));
    } else if (task == TaskInternetPrivacy) {
        // Only privacy rows whose table entry has a flag of zero or more take part, and rows
        // beyond the table are left alone. A row reads the flag its entry names, not its own
        // index.
        for (int i = 0; i < rows.Count() && i < static_cast<int>(kPrivacyRows.size()); ++i)
            if (kPrivacyRows[i].flag >= 0)
                rows.SetChecked(i, ReadFlag(parameters, static_cast<size_t>(kPrivacyRows[i].flag), true));
    } else {
        rows.Clear();
        for (const std::wstring& path : SplitBarList(parameters)) AddPathRow(list, path);
    }
    rows.EndUpdate();
}

// Builds the text ListToPage reads, from the same rows in the same order. Each path is followed by
// a bar, so paths A and B give "A|B|".
std::wstring TfrmSchedulerMain::PageListText(int task) {
    const kv::TreeListModel& rows = TaskList(task).Rows();
    std::wstring text;
    if (task == TaskRegistryCleaner) {
        for (int i = 0; i < rows.Count(); ++i) AppendFlag(text, rows.Row(i).Checked());
    } else if (task == TaskInternetPrivacy) {
        for (int i = 0; i < rows.Count() && i < static_cast<int>(kPrivacyRows.size()); ++i)
            if (kPrivacyRows[i].flag >= 0) AppendFlag(text, rows.Row(i).Checked());
    } else {
        for (int i = 0; i < rows.Count(); ++i) text += rows.Row(i).Text() + L"|";
    }
    return text;
}

void TfrmSchedulerMain::ShowTask(int task) {
    // pageLoaded_ stays false while the page is filled, so StoreTask cannot copy a half-filled
    // page into a record.
    pageLoaded_ = false;
    const TSchedFunc& r = Tasks[task];
    labFuncName->SetCaption(r.FuncName);
    chkEnabled->SetChecked(r.Enabled);
    // Every button is set, so at most one is ticked; an Intervals value outside 1 to 8 leaves none
    // ticked.
    for (int rule = 1; rule < 9; ++rule) ruleButtons_[rule]->SetChecked(rule == r.Intervals);
    for (int i = 0; i < 5; ++i) edTime[i]->SetValue(r.*kTimes[i]);
    edHour->SetValue(r.Hour);
    edMin->SetValue(r.Min);
    edDate->SetText(FormatShortDate(r.OnDate));
    edOnDateHour->SetValue(r.OnDateHour);
    edOnDateMin->SetValue(r.OnDateMin);
    cmbDays->SetItemIndex(r.DayOfWeek);
    edDayofMonth->SetValue(r.DayOfMonth);
    edMB->SetValue(r.MB);
    ListToPage(task, r.Parameters);
    pageLoaded_ = true;
}

// The page into a record; a date the box cannot read keeps the record's
// date and time of rule 7.
void TfrmSchedulerMain::PageToRecord(TSchedFunc& r) {
    r.Enabled = chkEnabled->Checked();
    r.Intervals = PageRule();
    for (int i = 0; i < 5; ++i) r.*kTimes[i] = SpinValue(*edTime[i]);
    r.Hour = SpinValue(*edHour);
    r.Min = SpinValue(*edMin);
    if (auto date = ParseLocaleDateTime(edDate->Text(), UserDateFormat())) {
        // Only the day is kept from the parsed value; the hour and minute come from their own
        // boxes.
        r.OnDate = std::trunc(*date);
        r.OnDateHour = SpinValue(*edOnDateHour);
        r.OnDateMin = SpinValue(*edOnDateMin);
    }
    r.DayOfWeek = cmbDays->ItemIndex();
    r.DayOfMonth = SpinValue(*edDayofMonth);
    r.MB = SpinValue(*edMB);
    // The list text is read from currentTask_'s list, not from r. Callers must therefore pass the
    // record of the task the page shows, or a copy of it as Run now does.
    r.Parameters = PageListText(currentTask_);
}

void TfrmSchedulerMain::StoreTask(int task) {
    // After Cancel the page no longer belongs to any record, so nothing is written back.
    if (!pageLoaded_) return;
    PageToRecord(Tasks[task]);
}

// Selecting a task keeps what the page shows in its record; it switches
// nothing on.
void TfrmSchedulerMain::SelectTask(int task) {
    if (task < 0 || task >= kTaskCount) return;
    // The old task must be stored before currentTask_ changes, because PageToRecord reads the list
    // of currentTask_.
    StoreTask(currentTask_);
    currentTask_ = task;
    Notebook->SetPageIndex(task);
    const auto& button = *taskButtons_[task];
    // The bevel frames the chosen task's button with a 2-pixel margin on every side.
    bvTask->SetBounds(button.Left() - 2, button.Top() - 2, button.Width() + 4, button.Height() + 4);
    ShowTask(task);
}

// OK: the records become the saved ones, and the scheduler is switched on
// when any task is enabled.
void TfrmSchedulerMain::btnOKClick() {
    SetModalResult(mrOk);
    StoreTask(currentTask_);
    bool anyEnabled = false;
    for (int t = 0; t < kTaskCount; ++t) {
        anyEnabled = anyEnabled || Tasks[t].Enabled;
        // LastRun always comes from the saved record, so editing the page never changes it.
        Tasks[t].LastRun = SavedTasks[t].LastRun;
        SaveTask(settingsPath_, t, Tasks[t]);
        SavedTasks[t] = Tasks[t];
    }
    // When no task is enabled the scheduler is not switched off; it keeps whatever state it had.
    if (anyEnabled) SetSchedulerOn(true);
    Hide();
    UpdateTrayIcon();
}

// Cancel, and the title bar's close: every edit since the window opened is
// undone.
void TfrmSchedulerMain::btnCancelClick() {
    SetModalResult(mrCancel);
    for (int t = 0; t < kTaskCount; ++t) Tasks[t] = SavedTasks[t];
    pageLoaded_ = false;   // what the page shows is no record's any more
    Hide();
    UpdateTrayIcon();
}

// Run now: the task as the page shows it, unsaved edits included.
void TfrmSchedulerMain::btnRunNowClick() {
    // A copy is run, so Tasks keeps its record unchanged until OK.
    TSchedFunc record = Tasks[currentTask_];
    PageToRecord(record);
    runner_.RunTask(currentTask_, record);
}

// A folder the folder cleaner refuses would be listed and never emptied:
// it is refused here, with the reason.
void TfrmSchedulerMain::btnAddFolderClick() {
    kv::TBrowseFolder browse;
    if (!browse.Execute(Handle())) return;
    const std::wstring folder = browse.FolderPath();
    using kvn::foldercleaner::Refusal;
    // The folder is checked against the folder cleaner's guards before it is added to the list.
    if (const Refusal refusal = kvn::foldercleaner::CheckFolder(folder, bodies_.FolderGuards());
        refusal != Refusal::None) {
        FlatWarning(this, kv::CurrentLanguage().GetMessage(kvn::foldercleaner::RefusalMessageKey(refusal)));
        return;
    }
    AddPathRow(*FoldersTree, folder);
}

void TfrmSchedulerMain::btnDeleteFolderClick() { DeleteSelectedRow(*FoldersTree); }

void TfrmSchedulerMain::btnAddLaunchClick() {
    // The buffer holds the chosen file name; nMaxFile below gives its length in characters.
    wchar_t file[MAX_PATH * 4] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Handle();
    // The filter is pairs of display text and pattern, each ending in a null, and the whole list
    // ends in a second null.
    ofn.lpstrFilter = L"Any File (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = ARRAYSIZE(file);
    // The dialog must not change the process's current directory, and the file must already exist.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (::GetOpenFileNameW(&ofn)) AddPathRow(*LaunchTree, file);
}

void TfrmSchedulerMain::btnDeleteLaunchClick() { DeleteSelectedRow(*LaunchTree); }

void TfrmSchedulerMain::btnJunkAddClick() {
    kv::TBrowseFolder browse;
    // Junk folders are added without the folder cleaner's check.
    if (browse.Execute(Handle())) AddPathRow(*lvJunkFolders, browse.FolderPath());
}

void TfrmSchedulerMain::btnJunkDeleteClick() { DeleteSelectedRow(*lvJunkFolders); }

void TfrmSchedulerMain::btnDateClick() {
    TDateTime date = 0;
    // A box the parser cannot read opens the editor on the current local time.
    if (auto shown = ParseLocaleDateTime(edDate->Text(), UserDateFormat())) date = *shown;
    else date = LocalNow();
    // Only the box changes here; the record takes the new date when the page is stored.
    if (EditDate(date)) edDate->SetText(FormatShortDate(date));
}

} // namespace kvsched
