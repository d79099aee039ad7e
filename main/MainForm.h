#pragma once
// The main window: a fixed-size, borderless window drawn from pictures, whose
// centre is one notebook of 25 pages driven like a wizard. The module is split
// by role: MainForm.cpp (construction, set-up, close), MainLayout.cpp (the
// control tables), MainPictures.cpp (picture groups and page backgrounds),
// MainNavigation.cpp (pages, Back, Next, areas, tool entries, window drag),
// MainToolbar.cpp (toolbar, help topics, about box), MainTexts.cpp (texts
// from the language file), MainTitle.cpp (the page title and its accent
// line), MainQuery.cpp (the state query message). The tools live in their
// modules (Tools.cpp, tools/<Tool>/), which reach the window only as their
// TToolHost.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainQuery.h"
#include "StartQueue.h"
#include "Tools.h"
#include "logic/Navigation.h"
#include "logic/Report/Statistics.h"
#include "logic/Settings.h"
#include "logic/Titles.h"
#include "logic/UserLists.h"
#include "tools/Results/ResultList.h"
#include "ui/Form.h"

namespace kv::ui {
class TControl;
class TImage;
class TLabel;
class TNotebook;
}

namespace kvn {

class TfrmMain : public kv::ui::TForm, public TToolHost {
public:
    explicit TfrmMain(kv::ui::TComponent* owner);
    ~TfrmMain() override;

    // ---- navigation (MainNavigation.cpp) ----
    TScanMode ScanMode() const override { return nav_.ScanMode(); }
    // The page's title, Back and statistics button follow the tool code.
    void SetScanMode(TScanMode mode) override;
    bool FromScanResults() const override { return nav_.FromScanResults(); }
    void SetFromScanResults(bool on) override { nav_.SetFromScanResults(on); }
    TPage ActivePage() const override { return nav_.Page(); }
    void ShowPage(TPage page) override;
    void SetPageTitle(const std::wstring& text);
    void ResetMainMenu();
    void EnterArea(TArea area);
    // A tool's entry: its code, its first page, then the module's own entry.
    void EnterTool(const TToolRow& row);
    void btnBackClick();
    void btnNextClick();
    void btnScanStaticticsClick() { ShowPage(TPage::ScanStatistics); }
    void MainNotebookPageChanged();
    void CleanOptionsNoteBookPageChanged();
    void BackupDestinationNotebookPageChanged();
    void RegTweakNotebookPageChanged();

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

    // ---- what the tools use (TToolHost) ----
    kv::ui::TForm& Window() override { return *this; }
    void SetNextWork(TNextAction action, TScanMode mode, std::function<void()> run) override;
    UserLists& Lists() override { return lists_; }
    TResultList& Results() override {
        if (!results_) FinishToolStart();
        return *results_;
    }
    const std::vector<std::wstring>& ProtectedFolders() const override { return protectedFolders_; }
    std::vector<std::wstring> ScanRoots() const override {
        return scanRoots_ ? scanRoots_() : std::vector<std::wstring>{};
    }
    void SetScanRoots(std::function<std::vector<std::wstring>()> roots) override { scanRoots_ = std::move(roots); }
    report::TStatistics& Statistics() override { return statistics_; }
    void AddIdleWork(std::function<bool()> share) override { start_.AddIdleWork(std::move(share)); }

    // Work that the first page does not need runs after the window's first
    // paint, a step per turn of the message loop, or at once when a page or
    // tool is asked for; a step added here runs before those still waiting.
    void AddStartStep(std::function<void()> step);

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void HandleCreated() override;

private:
    // MainLayout.cpp
    void BuildControls();
    void StyleControls();
    void StyleTiles();
    void StyleSpinEdits();
    void PlaceHelpButtons();
    // MainForm.cpp
    void PlanToolStart();
    void MakeControls(const std::function<void()>& make);
    void RunIdleStartStep();
    void FinishToolStart();
    void FormCreate();
    void FormDestroy();
    bool SaveTotals();
    void OpenDatabase();
    // Runs one set-up step; a failure shows its message and the start goes on.
    void SetupStep(const std::function<void()>& step);
    // Runs the hook of every tool module, each guarded on its own.
    void ForEachTool(void (TTool::*hook)());
    // MainPictures.cpp
    void LoadAreaAndToolPictures();
    void LoadQuickNavIcons();
    void LoadBackground();
    void SetupPageBackgrounds();
    void PlacePageBackground(kv::ui::TImage& image, kv::ui::TNotebook& book);
    // MainTexts.cpp
    void LoadTexts();
    // MainNavigation.cpp
    void WireNavigation();
    void ApplyPageView();
    void ShowMarkedArea();
    LRESULT HitTest(LPARAM lp, LRESULT standard);
    // MainToolbar.cpp
    void WireToolbar();
    // MainQuery.cpp
    LRESULT AnswerQuery(WPARAM what, LPARAM arg);

    TNavigationState nav_;
    TTitleTables titles_;
    report::TStatistics statistics_;
    bool totalsRead_ = false;
    std::vector<std::wstring> protectedFolders_;
    UserLists lists_;
    std::unique_ptr<TResultList> results_;
    // The tool modules, and which one each row of the tool table made.
    std::vector<std::unique_ptr<TTool>> tools_;
    std::vector<TTool*> toolOfRow_;
    TStartQueue start_;
    bool startTimerSet_ = false;
    std::map<std::pair<TNextAction, TScanMode>, std::function<void()>> nextWork_;
    std::function<std::vector<std::wstring>()> scanRoots_;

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
};

// The program's main window, once made.
extern TfrmMain* frmMain;

} // namespace kvn
