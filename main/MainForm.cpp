// The main window's construction, its set-up in the order the start-up log
// shows, and what its close and destruction leave behind.
#include "MainForm.h"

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
    results_ = std::make_unique<TResultList>(*this);
    MakeTools();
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

// Each module once, however many rows of the table it serves.
void TfrmMain::MakeTools() {
    for (const TToolRow& row : ToolTable()) {
        TTool* tool = nullptr;
        if (row.make) {
            for (size_t i = 0; i < toolOfRow_.size() && !tool; ++i)
                if (ToolTable()[i].make == row.make) tool = toolOfRow_[i];
            if (!tool) tool = tools_.emplace_back(row.make(*this)).get();
        }
        toolOfRow_.push_back(tool);
    }
}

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
    ForEachTool(&TTool::LoadPictures);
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
    SetupStep([&] { OpenDatabase(); });
    ForEachTool(&TTool::Setup);
    SetupStep([&] {
        ShowPage(TPage::MainForm);
        MainNotebookPageChanged();
        CleanOptionsNoteBook->SetActivePage(L"JunkFiles");
        Get<TLabel>(L"labCleanOptionsTitleDescription")
            .SetCaption(kv::CurrentLanguage().GetMessage(L"sModJunkFiles"));
        CleanOptionsNoteBookPageChanged();
    });
    SetupStep([&] { protectedFolders_ = MainProtectedFolders(windows, dir); });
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
    default:
        if (msg == query && query) return AnswerQuery(wp, lp);
        break;
    }
    return TForm::WndProc(msg, wp, lp);
}

} // namespace kvn
