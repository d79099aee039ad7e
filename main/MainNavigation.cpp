// The wizard: page changes, Back and Next, the five areas, the tools'
// entries on the menu pages, and dragging the window by its background.
// What to show is decided by TNavigationState; this module applies it.
#include <windowsx.h>

#include <optional>

#include "MainForm.h"
#include "ui/GraphicControls.h"
#include "ui/Notebook.h"

using namespace kv::ui;

namespace kvn {

namespace {

// The area pictures and link labels of the main menu page, in kAreas order.
struct TAreaEntry {
    const wchar_t* picture;
    const wchar_t* label;
};
constexpr TAreaEntry kAreaEntries[] = {
    {L"btnCleanMyComputer", L"labCleanMyComputer"},
    {L"btnSystemConfiguration", L"labSystemConfiguration"},
    {L"btnBackupData", L"labBackupData"},
    {L"btnAdvancedFeatures", L"labAdvancedFeatures"},
    {L"btnRestoreDeletedFiles", L"labRestoreDeletedFiles"},
};
static_assert(std::size(kAreaEntries) == kAreas.size());

// The tools' pictures and links on the area pages: a tool with a code is
// entered (its code and first page); the others show their page.
struct TToolEntry {
    const wchar_t* picture;
    const wchar_t* label;
    std::optional<TScanMode> mode;
    TPage page;
};
const TToolEntry kToolEntries[] = {
    {L"btnJunkFiles", L"labJunkFiles", TScanMode::JunkFiles, TPage::Drives},
    {L"btnLargeFiles", L"labLargeFiles", TScanMode::LargeFiles, TPage::Drives},
    {L"btnOldFiles", L"labOldFiles", TScanMode::OldFiles, TPage::Drives},
    {L"btnEmptyFolders", L"labEmptyFolders", TScanMode::EmptyFolders, TPage::Drives},
    {L"btnBrokenLinks", L"labBrokenLinks", TScanMode::BrokenLinks, TPage::Drives},
    {L"btnFolderCleaner", L"labFolderCleaner", TScanMode::FolderCleaner, TPage::FolderCleaner},
    {L"btnInternetPrivacy", L"labInternetPrivacy", TScanMode::InternetPrivacy, TPage::InternetPrivacy},
    {L"btnDuplicateFiles", L"labDuplicateFiles", TScanMode::DuplicateFiles, TPage::Drives},
    {L"btnRegistryCleaner", L"labRegistryCleaner", TScanMode::RegistryCleaner, TPage::CleanOptions},
    {L"btnSplitCombineFiles", L"labSplitCombineFiles", std::nullopt, TPage::SplitCombine},
    {L"btnSplitFiles", L"labSplitFiles", TScanMode::SplitFiles, TPage::SplitFiles},
    {L"btnCombineFiles", L"labCombineFiles", TScanMode::CombineFiles, TPage::UnsplitFiles},
    {L"btnBackupRestoreBackupFiles", L"labBackupRestoreBackupFiles", std::nullopt, TPage::Backup},
    {L"btnBackupRestoreRestoreFiles", L"labBackupRestoreRestoreFiles", std::nullopt, TPage::Restore},
    {L"btnBackupLocal", L"labBackupLocal", TScanMode::BackupLocal, TPage::BackupSelectFiles},
    {L"btnBackupRemote", L"labBackupRemote", TScanMode::BackupRemote, TPage::BackupSelectFiles},
    {L"btnStartUpManager", L"labStartUpManager", std::nullopt, TPage::StartUpManager},
    {L"btnShutDownManager", L"labShutDownManager", std::nullopt, TPage::ShutdownManager},
    {L"btnSystemTweak", L"labSystemTweak", std::nullopt, TPage::SystemTweak},
    {L"btnAddRemovePrograms", L"labAddRemovePrograms", std::nullopt, TPage::AddRemovePrograms},
};

void Bind(TControl& c, std::function<void()> f) {
    c.OnClick = [f = std::move(f)](TComponent*) { f(); };
}

} // namespace

void TfrmMain::WireNavigation() {
    MainNotebook->OnPageChanged = [this](TComponent*) { MainNotebookPageChanged(); };
    CleanOptionsNoteBook->OnPageChanged = [this](TComponent*) { CleanOptionsNoteBookPageChanged(); };
    BackupDestinationNotebook->OnPageChanged = [this](TComponent*) { BackupDestinationNotebookPageChanged(); };
    RegTweakNotebook->OnPageChanged = [this](TComponent*) { RegTweakNotebookPageChanged(); };
    Bind(*btnBack, [this] { btnBackClick(); });
    Bind(*btnNext, [this] { btnNextClick(); });
    Bind(*btnScanStatictics, [this] { btnScanStaticticsClick(); });
    for (size_t i = 0; i < kAreas.size(); ++i) {
        TArea area = kAreas[i].area;
        for (std::wstring_view name : {std::wstring_view(kAreaEntries[i].picture), std::wstring_view(kAreaEntries[i].label),
                                       kAreas[i].quickIcon, kAreas[i].quickLabel})
            Bind(Get<TControl>(name), [this, area] { EnterArea(area); });
    }
    for (const TToolEntry& e : kToolEntries) {
        auto enter = [this, e] {
            if (e.mode) EnterTool(*e.mode, e.page);
            else ShowPage(e.page);
        };
        Bind(Get<TControl>(e.picture), enter);
        Bind(Get<TControl>(e.label), enter);
    }
}

void TfrmMain::ShowPage(TPage page) { MainNotebook->SetPageIndex(PageIndex(page)); }

void TfrmMain::ResetMainMenu() {
    nav_.ResetMainMenu();
    ShowMarkedArea();
}

void TfrmMain::EnterArea(TArea area) {
    nav_.EnterArea(area);
    ShowMarkedArea();
    ShowPage(nav_.Page());
}

void TfrmMain::EnterTool(TScanMode mode, TPage firstPage) {
    nav_.EnterTool(mode, firstPage);
    ShowPage(firstPage);
}

void TfrmMain::MainNotebookPageChanged() {
    std::optional<TPage> page = PageByIndex(MainNotebook->PageIndex());
    if (!page) return;
    nav_.ShowPage(*page);
    PlacePageBackground(*nimage, *MainNotebook);
    ApplyPageView();
}

void TfrmMain::ApplyPageView() {
    TPageView view = nav_.View(titles_);
    SetPageTitle(view.title);
    btnBack->SetVisible(view.backVisible);
    btnNext->SetVisible(view.nextVisible);
    if (view.statisticsButtonVisible) btnScanStatictics->SetVisible(*view.statisticsButtonVisible);
    for (const TAreaInfo& a : kAreas) {
        Get<TControl>(a.quickIcon).SetVisible(view.quickNavVisible);
        Get<TControl>(a.quickLabel).SetVisible(view.quickNavVisible);
    }
}

void TfrmMain::ShowMarkedArea() {
    for (const TAreaInfo& a : kAreas) Get<TControl>(a.bevel).SetVisible(nav_.MarkedArea() == a.area);
}

void TfrmMain::btnBackClick() {
    if (!nav_.Back()) return;
    ShowPage(nav_.Page());
    ShowMarkedArea();
}

void TfrmMain::btnNextClick() {
    switch (TNextAction action = nav_.Next()) {
    case TNextAction::None:
        return;
    case TNextAction::ShowCleanOptions:
        ShowPage(TPage::CleanOptions);
        return;
    case TNextAction::RegistryScan:
        RunRegistryScan();
        return;
    default:
        RunToolAction(action);
        return;
    }
}

void TfrmMain::SetToolAction(TNextAction action, std::function<void()> run) {
    toolActions_.at(static_cast<size_t>(action)) = std::move(run);
}

void TfrmMain::RunToolAction(TNextAction action) {
    if (const auto& run = toolActions_.at(static_cast<size_t>(action))) run();
}

// The registry scan runs on the scan page and leaves its findings on the
// registry cleaner's page.
void TfrmMain::RunRegistryScan() {
    const auto& run = toolActions_.at(static_cast<size_t>(TNextAction::RegistryScan));
    if (!run) return;
    ShowPage(TPage::Scan);
    run();
    ShowPage(TPage::RegistryCleaner);
}

// Pressing on the background picture (or the caption drawn on it) drags the
// window; every other control keeps the press.
LRESULT TfrmMain::HitTest(LPARAM lp, LRESULT standard) {
    if (standard != HTCLIENT) return standard;
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ::ScreenToClient(HandleIfAllocated(), &p);
    TControl* under = ControlAtPos(p, true, false);
    if (under && (under == MainImage || under->Name() == L"labMainCaption")) return HTCAPTION;
    return standard;
}

} // namespace kvn
