#pragma once
// The scheduler's one window: the configuration window of the five tasks
// and the owner of the tray icon and menu, the rule timer and the task
// runner. It is made hidden and shown on request; closing it hides it. The
// module is split by role: MainForm.cpp (creation, destruction, closing,
// window messages), MainLayout.cpp (the control table and the lists),
// TaskPage.cpp (the page and its records, OK, Cancel, list buttons),
// Tray.cpp (tray icon and menu, the scheduler's on/off), TaskRun.cpp (the
// timer and the runs).
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "TrayIcon.h"
#include "scheduler/core/CommandLine.h"
#include "scheduler/core/Runner.h"
#include "scheduler/core/TaskRecord.h"
#include "ui/FlatForm.h"

namespace kv::ui {
class TJobScope;
class TComboBox;
class TFlatCheckBox;
class TGroupBox;
class TImageList;
class TLabel;
class TMenuItem;
class TNotebook;
class TPopupMenu;
class TRadioButton;
class TRoundedFlatSpeedButton;
class TBevel;
class TSpinEdit;
class TEdit;
class TTimer;
class TTreeList;
class TfrmPleaseWait;
}

namespace kvsched {

class TfrmSchedulerMain : public kv::ui::TFlatForm, private TRunHost {
public:
    TfrmSchedulerMain(kv::ui::TComponent* owner, TCommandLine commandLine);
    ~TfrmSchedulerMain() override;

    // ---- window and tray (MainForm.cpp, Tray.cpp) ----
    // Shows the configuration window on the current task; a window already
    // shown only comes to the front (its page and edits stay).
    void OpenConfiguration();
    bool SchedulerOn() const;
    // The start is done: the message loop runs from here on.
    void StartDone() { started_ = true; }
    void UpdateTrayIcon();
    void mnStartPXWClick();
    void mnEnabledClick();
    void mnConfigClick() { OpenConfiguration(); }
    void HideTrayIcon1Click();
    void mnDisableClick();
    void mnCloseClick();

    // ---- the page (TaskPage.cpp) ----
    int CurrentTask() const { return currentTask_; }
    void SelectTask(int task);
    void ShowTask(int task);
    void StoreTask(int task);
    void btnOKClick();
    void btnCancelClick();
    void btnRunNowClick();
    void btnAddFolderClick();
    void btnDeleteFolderClick();
    void btnAddLaunchClick();
    void btnDeleteLaunchClick();
    void btnJunkAddClick();
    void btnJunkDeleteClick();
    void btnDateClick();

    // ---- the runs (TaskRun.cpp) ----
    void TimerTimer();
    bool TaskRunning() const { return runner_.Running(); }

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void HandleCreated() override;

private:
    // MainLayout.cpp
    void BuildControls();
    void StyleControls();
    void BuildTaskLists();
    void LoadTaskPictures();
    void LoadTexts();
    // MainForm.cpp
    void FormCreate();
    void FormClose(kv::ui::TCloseAction& action);
    void FormDestroy();
    void WriteEndState();
    void EndSession(bool ending);
    void OpenByAtom(WPARAM atom);
    LRESULT AnswerQuery(WPARAM what);
    // TaskPage.cpp
    void PageToRecord(TSchedFunc& record);
    void ListToPage(int task, const std::wstring& parameters);
    std::wstring PageListText(int task);
    int PageRule() const;
    kv::ui::TTreeList& TaskList(int task) const;
    // Tray.cpp
    void BuildTrayMenu();
    void LoadTrayMenuPictures();
    void SetSchedulerOn(bool on);
    void PopupTrayMenu();
    // TaskRun.cpp: TRunHost
    TDateTime Now() override;
    long long FreeSpace() override;
    void StoreLastRun(int task, TDateTime lastRun) override;
    void RunStarting(int task) override;
    void RunEnded(int task) override;
    bool KeepGoing(int task) override;
    bool PassGoesOn() override;
    void SyncWaitWindow(int task);
    void ShowWaitText(const std::wstring& text);
    bool Ending();
    // Only the program's end stops a run; the title-bar close waits for it.
    bool CloseStopsJob() const override { return reallyClose_; }

    const TCommandLine commandLine_;
    const std::wstring settingsPath_;
    // Tasks: the records the page edits. SavedTasks: the records as saved in
    // kvsched.ini; the runs take their input from them, Cancel goes back to
    // them and OK makes them the page's.
    std::array<TSchedFunc, kTaskCount> Tasks, SavedTasks;
    int currentTask_ = 0;
    bool pageLoaded_ = false;
    bool reallyClose_ = false;
    bool sessionEnded_ = false;
    bool endWritten_ = false;
    bool started_ = false;

    TSchedulerTasks bodies_;
    TTaskRunner runner_;
    kv::ui::TfrmPleaseWait* waitWindow_ = nullptr;
    std::unique_ptr<kv::ui::TJobScope> job_;   // the run under way
    bool enabledBeforeRun_ = true;
    bool waitCancelled_ = false;
    std::wstring waitText_;   // the wait window's status line

    std::unique_ptr<TTrayIcon> trayIcon_;
    UniqueIcon iconOn_, iconOff_;

    // Controls (made by BuildControls).
    std::array<kv::ui::TRoundedFlatSpeedButton*, kTaskCount> taskButtons_{};
    kv::ui::TBevel* bvTask = nullptr;
    kv::ui::TLabel* labFuncName = nullptr;
    kv::ui::TFlatCheckBox* chkEnabled = nullptr;
    kv::ui::TGroupBox* grpIntervals = nullptr;
    std::array<kv::ui::TRadioButton*, 9> ruleButtons_{};   // by rule; [0] unused
    std::array<kv::ui::TSpinEdit*, 5> edTime{};
    kv::ui::TSpinEdit* edHour = nullptr;
    kv::ui::TSpinEdit* edMin = nullptr;
    kv::ui::TComboBox* cmbDays = nullptr;
    kv::ui::TSpinEdit* edDayofMonth = nullptr;
    kv::ui::TSpinEdit* edMB = nullptr;
    kv::ui::TEdit* edDate = nullptr;
    kv::ui::TSpinEdit* edOnDateHour = nullptr;
    kv::ui::TSpinEdit* edOnDateMin = nullptr;
    kv::ui::TNotebook* Notebook = nullptr;
    kv::ui::TTreeList* RegistryList = nullptr;
    kv::ui::TTreeList* PrivacyTree = nullptr;
    kv::ui::TTreeList* FoldersTree = nullptr;
    kv::ui::TTreeList* LaunchTree = nullptr;
    kv::ui::TTreeList* lvJunkFolders = nullptr;
    kv::ui::TImageList* InternetPrivacyImageList = nullptr;
    kv::ui::TTimer* Timer = nullptr;
    kv::ui::TPopupMenu* TrayMenu = nullptr;
    kv::ui::TMenuItem* mnEnabled = nullptr;
    kv::ui::TMenuItem* HideTrayIcon1 = nullptr;
};

} // namespace kvsched
