#pragma once
// The main window: a fixed-size, borderless window drawn from pictures, whose
// centre is one notebook of 25 pages driven like a wizard. The module is split
// by role: MainForm.cpp (construction, set-up, close), MainLayout.cpp (the
// control tables), MainPictures.cpp (picture groups and page backgrounds),
// MainNavigation.cpp (pages, Back, Next, areas, tool entries, window drag),
// MainToolbar.cpp (toolbar, help topics, about box), MainTexts.cpp (texts
// from the language file), MainTitle.cpp (the page title and its accent
// line), MainQuery.cpp (the state query message).
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainQuery.h"
#include "core/Match.h"
#include "core/TreeSearchEngine.h"
#include "logic/Navigation.h"
#include "logic/Settings.h"
#include "logic/Titles.h"
#include "logic/UserLists.h"
#include "ui/Form.h"

namespace kv::ui {
class TControl;
class TImage;
class TLabel;
class TNotebook;
class TTimer;
}

namespace kvn {

class TfrmMain : public kv::ui::TForm {
public:
    explicit TfrmMain(kv::ui::TComponent* owner);
    ~TfrmMain() override;

    // ---- navigation (MainNavigation.cpp) ----
    TScanMode ScanMode() const { return nav_.ScanMode(); }
    TPage ActivePage() const { return nav_.Page(); }
    void ShowPage(TPage page);
    void SetPageTitle(const std::wstring& text);
    void ResetMainMenu();
    void EnterArea(TArea area);
    // A tool's entry: its code and first page.
    void EnterTool(TScanMode mode, TPage firstPage);
    void btnBackClick();
    void btnNextClick();
    void btnScanStaticticsClick() { ShowPage(TPage::ScanStatistics); }
    void MainNotebookPageChanged();
    void CleanOptionsNoteBookPageChanged();
    void BackupDestinationNotebookPageChanged();
    void RegTweakNotebookPageChanged();
    // The long actions Next starts belong to the tools; each tool hands its
    // runner here when it is built. Next does nothing for an action no tool
    // has taken.
    void SetToolAction(TNextAction action, std::function<void()> run);

    // ---- toolbar (MainToolbar.cpp) ----
    void btnMinimizeClick();
    void btnCloseClick() { Close(); }
    void btnHelpClick();
    void OpenHelpTopic(std::wstring_view topic);
    void btnSchedulerClick();
    void btnSupportClick();
    void btnAboutClick();
    void btnTellAFriendClick();
    void btnDefragment2Click();
    // After the texts: the toolbar's hints, the window buttons' signs.
    void FinishToolbar();

    // ---- statistics kept across runs ----
    const TStatisticsTotals& TotalStatistics() const { return totals_; }

    // The window's database of user lists.
    UserLists& Lists() { return lists_; }
    std::vector<std::wstring> ActivityLog;
    std::vector<std::wstring> BackupFileList;
    std::vector<std::wstring> ProtectedFolders;

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void HandleCreated() override;

private:
    // MainLayout.cpp
    void BuildControls();
    void StyleControls();
    void StyleTiles();
    void PlaceHelpButtons();
    // MainForm.cpp
    void FormCreate();
    void FormDestroy();
    void OpenDatabase();
    // Runs one set-up step; a failure shows its message and the start goes on.
    void SetupStep(const std::function<void()>& step);
    // MainPictures.cpp
    void LoadAreaAndToolPictures();
    void LoadQuickNavIcons();
    void LoadBackground();
    void SetupPageBackgrounds();
    void LoadProgressPictures();
    void PlacePageBackground(kv::ui::TImage& image, kv::ui::TNotebook& book);
    // MainTexts.cpp
    void LoadTexts();
    // MainNavigation.cpp
    void WireNavigation();
    void ApplyPageView();
    void ShowMarkedArea();
    void RunToolAction(TNextAction action);
    void RunRegistryScan();
    LRESULT HitTest(LPARAM lp, LRESULT standard);
    // MainToolbar.cpp
    void WireToolbar();
    // MainQuery.cpp
    LRESULT AnswerQuery(WPARAM what, LPARAM arg);

    TNavigationState nav_;
    TTitleTables titles_;
    TStatisticsTotals totals_;
    bool totalsRead_ = false;
    UserLists lists_;
    std::unique_ptr<kv::TTreeSearchEngine> searchEngine_;
    std::unique_ptr<kv::TMatch> scanMatch_;
    std::array<std::function<void()>, static_cast<size_t>(TNextAction::RegistryScan) + 1> toolActions_;

    // Controls this window reaches often (all made by BuildControls).
    kv::ui::TImage* MainImage = nullptr;
    kv::ui::TImage* nimage = nullptr;
    kv::ui::TImage* oimage = nullptr;
    kv::ui::TImage* imgNBBackup = nullptr;
    kv::ui::TImage* imgTweak = nullptr;
    kv::ui::TLabel* labActivePage = nullptr;
    kv::ui::TNotebook* MainNotebook = nullptr;
    kv::ui::TNotebook* CleanOptionsNoteBook = nullptr;
    kv::ui::TNotebook* BackupDestinationNotebook = nullptr;
    kv::ui::TNotebook* RegTweakNotebook = nullptr;
    kv::ui::TControl* btnBack = nullptr;
    kv::ui::TControl* btnNext = nullptr;
    kv::ui::TControl* btnScanStatictics = nullptr;
    kv::ui::TTimer* TimerScan = nullptr;
};

// The program's main window, once made.
extern TfrmMain* frmMain;

} // namespace kvn
