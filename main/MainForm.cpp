// The main window's construction, its set-up in the order the start-up log
// shows, and what its close and destruction leave behind.
#include "MainForm.h"

#include <algorithm>

#include "SplashForm.h"
#include "TransparentHint.h"
#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "logic/Scans/Safety.h"
#include "logic/Toolbar.h"
#include "logic/WindowSetup.h"
#include "ui/Application.h"
#include "ui/GraphicControls.h"
#include "ui/Localize.h"
#include "ui/RoundedFlatButton.h"
#include "ui/Notebook.h"

using namespace kv::ui;

namespace kvn {

TfrmMain* frmMain = nullptr;

namespace {
// Runs the start's steps while the window has nothing else to do: a timer
// message comes after input and paint.
constexpr UINT_PTR kStartTimer = 0x4B53;

void Status(const wchar_t* key) { ShowSplashStatus(kv::CurrentLanguage().GetMessage(key)); }
} // namespace

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner) {
    SetName(L"frmMain");
    SetBorderStyle(bsNone);
    SetPosition(poDesktopCenter);
    SetColor(RGBColor(238, 238, 238));
    Font().SetName(L"Verdana");
    Font().SetSize(8);
    Font().SetColor(RGBColor(2, 76, 150));
    SetClientSize(721, 534);
    BuildControls();
    WireNavigation();
    WireToolbar();
    OnCreate = [this](TComponent*) { FormCreate(); };
    OnDestroy = [this](TComponent*) { FormDestroy(); };
    // Every job has ended when a close gets here (a running one holds it),
    // and the user asked for it: the end of the session runs no handler.
    OnClose = [this](TComponent*, TCloseAction&) { ForEachTool(&TTool::Closing); };
    // The system may end the process as soon as this returns.
    OnEndSession = [this](TComponent*) { SaveTotals(); };
    frmMain = this;
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::SetupStep(const std::function<void()>& step) { GuardedCall(step); }

// The window shows with only what its first page needs: the tool modules
// are made after its first paint, a step at a time while the window has
// nothing else to do, and at once when a tool's page or entry needs them
// sooner (FinishToolStart). Each module once, however many rows of the table
// it serves; the database opens before the modules fill their lists from it.
void TfrmMain::PlanToolStart() {
    toolOfRow_.assign(ToolTable().size(), nullptr);
    start_.Add([this] { MakeControls([this] { results_ = std::make_unique<TResultList>(*this); }); });
    std::vector<TToolFactory> modules;
    for (const TToolRow& row : ToolTable())
        if (row.make && std::find(modules.begin(), modules.end(), row.make) == modules.end())
            modules.push_back(row.make);
    for (TToolFactory make : modules)
        start_.Add([this, make] {
            // A module that cannot be made leaves its entries showing their pages.
            if (!results_) return;
            TTool* tool = nullptr;
            MakeControls([&] { tool = tools_.emplace_back(make(*this)).get(); });
            for (size_t i = 0; i < toolOfRow_.size(); ++i)
                if (ToolTable()[i].make == make) toolOfRow_[i] = tool;
            tool->LoadPictures();
        });
    start_.Add([this] { OpenDatabase(); });
    for (TComponent* c : ComponentList())
        if (auto* book = dynamic_cast<TNotebook*>(c))
            for (int i = 0; i < book->PageCount(); ++i) start_.AddPage(book->Page(i));
    for (TToolFactory make : modules)
        start_.Add([this, make] {
            for (size_t i = 0; i < toolOfRow_.size(); ++i)
                if (ToolTable()[i].make == make && toolOfRow_[i]) return toolOfRow_[i]->Setup();
        });
}

// Controls made after the set-up's localize step get their texts and
// glyphs the same way.
void TfrmMain::MakeControls(const std::function<void()>& make) {
    const int first = ComponentCount();
    make();
    LocalizeComponentsFrom(*this, first);
}

void TfrmMain::RunIdleStartStep() {
    if (!start_.RunOne()) ::KillTimer(HandleIfAllocated(), kStartTimer);
}

void TfrmMain::AddStartStep(std::function<void()> step) { start_.AddNext(std::move(step)); }

// The windows of the pages not shown yet too: made later, in the middle of
// a tool's work, their windows have kept Wine from handing the window its
// focus events until a menu's loop, which they then close.
void TfrmMain::FinishToolStart() { start_.RunAll(); }

void TfrmMain::ForEachTool(void (TTool::*hook)()) {
    for (const auto& tool : tools_) SetupStep([&] { (tool.get()->*hook)(); });
}

void TfrmMain::FormCreate() {
    const std::wstring& dir = AppDir();
    const std::wstring windows = kv::GetWindowsDirectoryPath();
    SetupStep([&] { Application().SetHelpFile(HelpFilePath(dir)); });
    SetupStep([&] { titles_ = TTitleTables::Load(); });
    Status(L"sLoading1");
    SetupStep([&] {
        Application().HintPause = 500;
        Application().HintShortPause = 25;
        Application().HintHidePause = 5000;
        Application().SetHintWindowClass([] { return MakeTransparentHint(); });
    });
    LoadAreaAndToolPictures();
    Status(L"sLoading2");
    LoadQuickNavIcons();
    Status(L"sLoading3");
    SetupStep([&] { LocalizeControls(*this); });
    Status(L"sLoading4");
    LoadBackground();
    SetupStep([&] { SetupPageBackgrounds(); });
    SetupStep([&] {
        Get<TRoundedFlatSpeedButton>(L"RoundedFlatSpeedButton29")
            .SetGlyph(Get<TRoundedFlatSpeedButton>(L"RoundedFlatSpeedButton1").Glyph());
    });
    Status(L"sLoading5");
    SetupStep([&] { SetClientSize(721, 535); });
    SetupStep([&] { StyleSpinEdits(); });
    SetupStep([&] { CreateFolders(SetupFolders(dir, windows)); });
    SetupStep([&] {
        statistics_.LoadTotals(SettingsPath(dir));
        totalsRead_ = true;
    });
    SetupStep([&] {
        // The first page needs no tool: they are made once the window shows.
        MainNotebook->SetPageIndex(PageIndex(TPage::MainForm));
        MainNotebookPageChanged();
        CleanOptionsNoteBook->SetActivePage(L"JunkFiles");
        Get<TLabel>(L"labCleanOptionsTitleDescription")
            .SetCaption(kv::CurrentLanguage().GetMessage(L"sModJunkFiles"));
        CleanOptionsNoteBookPageChanged();
    });
    SetupStep([&] { protectedFolders_ = MainProtectedFolders(windows, dir); });
    PlanToolStart();
    SetupStep([&] {
        LoadTexts();
        if (MainNotebook->CanFocus()) MainNotebook->SetFocus();
        SetPageTitle(L"");
    });
}

void TfrmMain::OpenDatabase() {
    UserLists::OpenResult result = lists_.Open(AppDir() + L"Data", RecoveryDatabaseFolder());
    std::wstring error = result.ErrorText();
    if (!error.empty()) throw EUiError(error);
}

// The totals of every run so far. Totals that were never read are not
// written over the stored ones.
bool TfrmMain::SaveTotals() { return !totalsRead_ || statistics_.SaveTotals(SettingsPath(AppDir())); }

void TfrmMain::FormDestroy() {
    // A settings file that cannot be written is reported (not at the end of
    // the session, which waits for nobody), and the rest of the clean-up
    // still runs.
    SetupStep([&] {
        if (!SaveTotals() && !Application().SessionEnding())
            throw EUiError(L"Cannot write the statistics to \"" + SettingsPath(AppDir()) + L"\".");
    });
    tools_.clear();
    lists_.Close();
}

void TfrmMain::HandleCreated() {
    TForm::HandleCreated();
    ::SetPropW(HandleIfAllocated(), kMainWindowMark, reinterpret_cast<HANDLE>(1));
}

LRESULT TfrmMain::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    static const UINT query = ::RegisterWindowMessageW(kStateQueryMessage);
    switch (msg) {
    case WM_DESTROY:
        ::RemovePropW(HandleIfAllocated(), kMainWindowMark);
        break;
    case WM_NCHITTEST:
        return HitTest(lp, TForm::WndProc(msg, wp, lp));
    case WM_PAINT: {
        const LRESULT painted = TForm::WndProc(msg, wp, lp);
        if (!startTimerSet_) startTimerSet_ = ::SetTimer(HandleIfAllocated(), kStartTimer, USER_TIMER_MINIMUM, nullptr);
        return painted;
    }
    case WM_TIMER:
        if (wp == kStartTimer) {
            RunIdleStartStep();
            return 0;
        }
        break;
    default:
        if (msg == query && query) {
            if (static_cast<TStateQuery>(wp) != TStateQuery::StartStepsLeft) FinishToolStart();
            return AnswerQuery(wp, lp);
        }
        break;
    }
    return TForm::WndProc(msg, wp, lp);
}

} // namespace kvn
