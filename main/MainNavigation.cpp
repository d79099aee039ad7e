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
    // Entry i must describe the same area as kAreas[i], because WireNavigation pairs the two
    // tables by index.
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
// This checks only that the two tables have the same length, not that they are in the same order.
static_assert(std::size(kAreaEntries) == kAreas.size());

// Replaces any click handler the control already had, and ignores the sender.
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
    // Each area gets four triggers: its menu picture and link, plus its quick-navigation icon and
    // label on the frame strip.
    for (size_t i = 0; i < kAreas.size(); ++i) {
        TArea area = kAreas[i].area;
        for (std::wstring_view name : {std::wstring_view(kAreaEntries[i].picture), std::wstring_view(kAreaEntries[i].label),
                                       kAreas[i].quickIcon, kAreas[i].quickLabel})
            Bind(Get<TControl>(name), [this, area] { EnterArea(area); });
    }
    // Tool rows without a picture have nothing to click and are skipped. The lambda keeps a
    // reference to the row, because EnterTool finds the row's module from the row's position
    // inside ToolTable().
    for (const TToolRow& row : ToolTable()) {
        if (!row.picture) continue;
        for (const wchar_t* name : {row.picture, row.label})
            Bind(Get<TControl>(name), [this, &row] { EnterTool(row); });
    }
    for (TControl* c : {btnBack, btnNext, btnScanStatictics}) AddNavigationControl(*c);
    for (const wchar_t* name : {L"btnScheduler", L"btnHelp", L"btnTellAFriend", L"btnSupport", L"btnAbout"})
        AddNavigationControl(Get<TControl>(name));
    for (const TAreaInfo& a : kAreas)
        for (std::wstring_view name : {a.quickIcon, a.quickLabel}) AddNavigationControl(Get<TControl>(name));
}

// Every way to another page passes here: the tools are made by then, but
// for the menu pages, which are the window's own.
void TfrmMain::ShowPage(TPage page) {
    // Menu pages belong to the window itself and can show before the tools are made. Any other
    // page forces the rest of the tool start to finish first.
    if (!IsMenuPage(page)) FinishToolStart();
    MainNotebook->SetPageIndex(PageIndex(page));
}

void TfrmMain::SetScanMode(TScanMode mode) {
    // Setting the mode it already has does nothing, so the page view is not redrawn.
    if (mode == nav_.ScanMode()) return;
    nav_.SetScanMode(mode);
    ApplyPageView();
}

void TfrmMain::ResetMainMenu() {
    nav_.ResetMainMenu();
    ShowMarkedArea();
}

void TfrmMain::EnterArea(TArea area) {
    nav_.EnterArea(area);
    ShowMarkedArea();
    ShowPage(nav_.Page());
}

void TfrmMain::EnterTool(const TToolRow& row) {
    FinishToolStart();
    // A row without a scan mode only opens its first page. Navigation state and the module's Enter
    // are left alone.
    if (!row.mode) {
        ShowPage(row.firstPage);
        return;
    }
    nav_.EnterTool(*row.mode, row.firstPage);
    ShowPage(row.firstPage);
    // The row's offset inside ToolTable() indexes toolOfRow_, where .at() throws if it is out of
    // range. A null entry means the row made no module, so there is nothing to enter.
    if (TTool* tool = toolOfRow_.at(static_cast<size_t>(&row - ToolTable().data()))) tool->Enter(*row.mode);
}

void TfrmMain::MainNotebookPageChanged() {
    // An index that maps to no known page is ignored.
    std::optional<TPage> page = PageByIndex(MainNotebook->PageIndex());
    if (!page) return;
    // nav_ must learn of the new page before ApplyPageView, because the view is computed from
    // nav_.
    nav_.ShowPage(*page);
    PlacePageBackground(*nimage, *MainNotebook);
    ApplyPageView();
    for (const auto& tool : tools_) tool->PageShown(*page);
}

void TfrmMain::ApplyPageView() {
    TPageView view = nav_.View(titles_);
    SetPageTitle(view.title);
    btnBack->SetVisible(view.backVisible);
    btnNext->SetVisible(view.nextVisible);
    // An empty optional leaves the statistics button as it is. Only a set value shows or hides it.
    if (view.statisticsButtonVisible) btnScanStatictics->SetVisible(*view.statisticsButtonVisible);
    for (const TAreaInfo& a : kAreas) {
        Get<TControl>(a.quickIcon).SetVisible(view.quickNavVisible);
        Get<TControl>(a.quickLabel).SetVisible(view.quickNavVisible);
    }
}

void TfrmMain::ShowMarkedArea() {
    // Only the bevel of the marked area is shown, and every other bevel is hidden.
    for (const TAreaInfo& a : kAreas) Get<TControl>(a.bevel).SetVisible(nav_.MarkedArea() == a.area);
}

void TfrmMain::btnBackClick() {
    // When navigation has nowhere to go back to, the page and the markers stay as they are.
    if (!nav_.Back()) return;
    ShowPage(nav_.Page());
    ShowMarkedArea();
}

void TfrmMain::btnNextClick() {
    TNextAction action = nav_.Next();
    // Showing the clean options is done here. Every other action runs whatever work a tool
    // registered for that action and the current scan mode. If none is registered, nothing
    // happens.
    if (action == TNextAction::ShowCleanOptions) {
        ShowPage(TPage::CleanOptions);
        return;
    }
    auto work = nextWork_.find({action, nav_.ScanMode()});
    if (work != nextWork_.end()) work->second();
}

void TfrmMain::SetNextWork(TNextAction action, TScanMode mode, std::function<void()> run) {
    // A second registration for the same action and mode replaces the first.
    nextWork_[{action, mode}] = std::move(run);
}

// Pressing on the background picture (or the caption drawn on it) drags the
// window; every other control keeps the press.
LRESULT TfrmMain::HitTest(LPARAM lp, LRESULT standard) {
    // Borders, the caption and other non-client hits are passed on unchanged; only presses in the
    // client area are examined.
    if (standard != HTCLIENT) return standard;
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ::ScreenToClient(HandleIfAllocated(), &p);
    TControl* under = ControlAtPos(p, true, false);
    // Answering HTCAPTION makes Windows treat the press as one on a title bar, so the borderless
    // window is dragged.
    if (under && (under == MainImage || under->Name() == L"labMainCaption")) return HTCAPTION;
    return standard;
}

} // namespace kvn
