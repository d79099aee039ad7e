/*
 * Wires the scan-results page's buttons and two popup menus to actions on findings. Ticked or
 * selected findings can be moved into the recovery store, deleted or shredded, put into a ZIP or
 * backup, or handed to the backup pages. Each long action runs inside a job scope, with the page's
 * enabled controls turned off and a progress window whose Cancel feeds the run's stop checks.
 * Setup, ShowActionsFor and the handlers look up menu items and controls by the names in the
 * tables, so those names must match the ones the constructor creates. Removal statistics go to the
 * slot of the list's current scan mode.
 */
#include "tools/Results/ResultActions.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/ArchiveName.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/LocalBackups.h"
#include "logic/FileUtils/SecureDelete.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/Report/Statistics.h"
#include "logic/Results/ArchiveNotice.h"
#include "logic/Results/TickedRun.h"
#include "logic/Scans/ResultView.h"
#include "logic/UserLists.h"
#include "tools/JobProgress.h"
#include "tools/Results/RecoveryPage.h"
#include "tools/Results/ResultList.h"
#include "tools/ToolDialogs.h"
#include "ui/Animate.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/ItemProp.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Menu.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kvn::results::TRemoveAction;

namespace kvn {

namespace {

constexpr const wchar_t* kPage = L"MainNotebook/ScanResults";

// BuildLayout makes each entry a control on the scan-results page, and the constructor then
// fetches every one of them by name as an image button.
const TLayoutItem kLayout[] = {
    {.name = L"btnScanResultsSelectAll", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 8, .top = 383,
     .width = 110, .height = 22, .tag = 16},
    {.name = L"btnScanResultsUnSelectAll", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 126,
     .top = 383, .width = 110, .height = 22, .tag = 17},
    {.name = L"btnScanResultsCleanAll", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 244,
     .top = 383, .width = 110, .height = 22, .tag = 5},
    {.name = L"btnScanResultsBackup", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 240, .top = 342,
     .width = 95, .height = 22, .tag = 3},
    {.name = L"btnScanResultsPack", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 341, .top = 342,
     .width = 95, .height = 22, .tag = 18},
};

// The archive and move actions, offered by tool (ResultViewFor): the page's
// buttons for the ticked findings, the list menu's items (with their
// separators) for the selected one.
constexpr const wchar_t* kArchiveButtons[] = {L"btnScanResultsBackup", L"btnScanResultsPack",
                                              L"btnScanResultsOrganize"};
// N1 and N2 are separators, shown or hidden together with the archive and move items so no stray
// divider remains.
constexpr const wchar_t* kArchiveMenuItems[] = {L"N1", L"mnLocalScanResultsZipFile", L"mnLocalScanResultsBackupFile",
                                                L"N2", L"mnLocalScanResultsMoveFile"};

// How each way of removing asks and shows itself.
struct TWay {
    TRemoveAction action;
    const wchar_t* oneItem;      // menu item of the selected finding
    const wchar_t* oneCaption;
    const wchar_t* oneQuestion;
    const wchar_t* tickedItem;   // menu item of the ticked findings
    const wchar_t* tickedCaption;
    const wchar_t* tickedQuestion;
    const wchar_t* progress;
    TCommonAVI clip;
};
// There is one row per removal action; for each, the constructor adds one item to the clean menu
// and one to the list menu, in this order.
constexpr TWay kWays[] = {
    {TRemoveAction::MoveAside, L"mnLocalScanResultsSecureDeleteFile", L"mnSecureDeleteFile",
     L"SecureDeleteFileConfirm", L"mnLocalScanResultsSecureDeleteFiles2", L"mnSecureDeleteFiles",
     L"SecureDeleteFilesConfirm", L"sMovingToRecoveryStore", aviRecycleFile},
    {TRemoveAction::Delete, L"mnLocalScanResultsDeleteFile", L"mnDeleteFile", L"DeleteFileConfirm",
     L"mnLocalScanResultsDeleteFiles2", L"mnDeleteFiles", L"DeleteFilesConfirm", L"sDeletingFiles", aviDeleteFile},
    {TRemoveAction::Shred, L"mnLocalScanResultsSchredFile", L"mnSchredFile", L"ShredFileConfirm",
     L"mnLocalScanResultsSchredFiles2", L"mnSchredFiles", L"ShredFilesConfirm", L"sSchredingFiles", aviDeleteFile},
};

// A folder finding (an empty folder) is removed outright whichever way is
// chosen, nothing of it stored: its question says so.
bool IsFolder(const std::wstring& path) {
    // A path that is gone reads as INVALID_FILE_ATTRIBUTES and so counts as not a folder.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring OneQuestion(const TWay& way, const std::wstring& path) {
    return IsFolder(path) ? Msg(L"RemoveFolderConfirm", {path}) : Msg(way.oneQuestion, {path});
}

std::wstring TickedQuestion(const TWay& way, const TResultList& results) {
    const std::vector<std::wstring> paths = results.TickedPaths();
    // The folder wording is used only when every ticked path is a folder. An empty list, or a
    // single file among the folders, falls back to the way's own ticked question.
    if (!paths.empty() && std::all_of(paths.begin(), paths.end(), IsFolder))
        return Msg(L"RemoveFoldersConfirm", {kv::IntToStr(static_cast<long long>(paths.size()))});
    return Msg(way.tickedQuestion);
}

} // namespace

// Both menus are owned by the form. moveSelected is moved into its menu handler, and an empty
// function makes that item do nothing.
TResultActions::TResultActions(TToolHost& host, std::function<void()> moveSelected) : host_(host) {
    TForm& form = host.Window();
    BuildLayout(form, kLayout);
    for (const TLayoutItem& item : kLayout) {
        auto& button = form.Get<TqeImageExpandButton>(item.name);
        if (frmDM) button.SetImageList(&frmDM->qeILInside());
        button.SetCursor(crHandPoint);
    }
    form.Get<TControl>(L"btnScanResultsSelectAll").OnClick = [this](TComponent*) { SelectAll(true); };
    form.Get<TControl>(L"btnScanResultsUnSelectAll").OnClick = [this](TComponent*) { SelectAll(false); };
    form.Get<TControl>(L"btnScanResultsCleanAll").OnClick = [this](TComponent*) { CleanAllClick(); };
    form.Get<TControl>(L"btnScanResultsBackup").OnClick = [this](TComponent*) { BackupTicked(); };
    form.Get<TControl>(L"btnScanResultsPack").OnClick = [this](TComponent*) { PackTicked(); };

    cleanMenu_ = new TPopupMenu(&form);
    cleanMenu_->SetName(L"mnScanResultsCleanAll");
    listMenu_ = new TPopupMenu(&form);
    listMenu_->SetName(L"mnLocalScanResults");
    for (const TWay& way : kWays) {
        const TRemoveAction action = way.action;
        // The action is captured by value, so each item keeps its own way after the loop variable
        // is gone.
        cleanMenu_->Add(way.tickedItem, L"", [this, action](TComponent*) { RemoveTicked(action); });
        listMenu_->Add(way.oneItem, L"", [this, action](TComponent*) { RemoveSelected(action); });
    }
    listMenu_->Add(L"N1", L"-");
    listMenu_->Add(L"mnLocalScanResultsZipFile", L"", [this](TComponent*) { ArchiveSelected(false); });
    listMenu_->Add(L"mnLocalScanResultsBackupFile", L"", [this](TComponent*) { ArchiveSelected(true); });
    listMenu_->Add(L"N2", L"-");
    listMenu_->Add(L"mnLocalScanResultsMoveFile", L"",
                   [move = std::move(moveSelected)](TComponent*) { if (move) move(); });
    listMenu_->Add(L"N3", L"-");
    listMenu_->Add(L"mnLocalScanResultsPropertiesFile", L"", [this](TComponent*) { PropertiesClick(); });
    // The list menu becomes the results list's popup, so its one-item actions work on the list's
    // selected finding.
    host.Results().List().SetPopupMenu(listMenu_);
}

// Captions are set apart from construction, from the current language texts, for every kWays item
// and for each fixed list item.
void TResultActions::Setup() {
    TForm& form = host_.Window();
    for (const TWay& way : kWays) {
        form.Get<TMenuItem>(way.oneItem).SetCaption(Msg(way.oneCaption));
        form.Get<TMenuItem>(way.tickedItem).SetCaption(Msg(way.tickedCaption));
    }
    form.Get<TMenuItem>(L"mnLocalScanResultsZipFile").SetCaption(Msg(L"mnZipFile"));
    form.Get<TMenuItem>(L"mnLocalScanResultsBackupFile").SetCaption(Msg(L"mnBackupFile"));
    form.Get<TMenuItem>(L"mnLocalScanResultsMoveFile").SetCaption(Msg(L"mnMoveFile"));
    form.Get<TMenuItem>(L"mnLocalScanResultsPropertiesFile").SetCaption(Msg(L"sProperties"));
}

// ArchiveButtons is optional: when it is empty, the buttons keep their visibility. The archive
// menu items are always set.
void TResultActions::ShowActionsFor(TScanMode mode) {
    const TResultView view = ResultViewFor(mode);
    TForm& form = host_.Window();
    if (view.ArchiveButtons)
        for (const wchar_t* name : kArchiveButtons) form.Get<TControl>(name).SetVisible(*view.ArchiveButtons);
    for (const wchar_t* name : kArchiveMenuItems) form.Get<TMenuItem>(name).SetVisible(view.ArchiveMenuItems);
}

// Walks the list rows and returns at the first ticked finding; an empty list gives false.
bool AnyTickedFinding(TResultList& results) {
    for (int i = 0; i < results.List().Rows().Count(); ++i)
        if (results.IsTickedFinding(i)) return true;
    return false;
}

// Only controls enabled right now are collected, and labels are skipped, so the busy guard turns
// back on just these. A page that cannot be found yields an empty list.
std::vector<TControl*> ResultPageControls(TForm& form) {
    std::vector<TControl*> controls;
    auto* notebook = &form.Get<TNotebook>(L"MainNotebook");
    if (TWinControl* page = notebook->Page(kPageNames[static_cast<size_t>(TPage::ScanResults)]))
        for (TControl* c : page->Controls())
            if (!dynamic_cast<TLabel*>(c) && c->Enabled()) controls.push_back(c);
    return controls;
}

// The slot is read anew on each call, from the tool code of the list's current mode.
int TResultActions::Slot() const { return report::StatisticsSlot(ToolCode(host_.Results().Mode())); }

results::TRemoveContext TResultActions::Context(const TShredProgress& goOn) {
    results::TRemoveContext context;
    context.Store = store_;
    // goOn is copied into the closure, so the context does not depend on the caller's reference.
    // Each shred status maps to the outcome status of the same name, and the error code is passed
    // along.
    context.Shred = [goOn](const std::wstring& path) {
        using TStatus = results::TShredOutcome::TStatus;
        const TShredResult r = SecureDeleteFile(path, goOn);
        results::TShredOutcome outcome;
        outcome.Error = r.Error;
        switch (r.Status) {
        case TShredStatus::Removed: outcome.Status = TStatus::Removed; break;
        case TShredStatus::NothingThere: outcome.Status = TStatus::NothingThere; break;
        case TShredStatus::NotRemoved: outcome.Status = TStatus::NotRemoved; break;
        case TShredStatus::Stopped: outcome.Status = TStatus::Stopped; break;
        }
        return outcome;
    };
    return context;
}

// Rows the filter hides are left as they are.
void TResultActions::SelectAll(bool tick) {
    kv::TreeListModel& rows = host_.Results().List().Rows();
    // The update bracket lets the list redraw once after all the ticks change, not once per row.
    rows.BeginUpdate();
    for (int i = 0; i < rows.Count(); ++i)
        if (!rows.Row(i).Hidden()) rows.SetChecked(i, tick);
    rows.EndUpdate();
}

void TResultActions::CleanAllClick() {
    // AnyTicked already shows the no-selection warning when nothing is ticked.
    if (!AnyTicked()) return;
    POINT at{};
    ::GetCursorPos(&at);
    // The menu opens at the mouse pointer, in screen coordinates.
    cleanMenu_->Popup(at.x, at.y);
}

// One run in the job scope: no second run, no close and no filter change
// until it ends; Stop (the progress window's Cancel, or a close) ends it
// after the current file, or within a shred at its next chunk (that file
// stays, overwritten in part). A finding that stays keeps its tick.
void TResultActions::RemoveTicked(TRemoveAction action) {
    // action must be one of kWays' actions, because the found entry is used without a check.
    const TWay& way = *std::find_if(std::begin(kWays), std::end(kWays),
                                    [action](const TWay& w) { return w.action == action; });
    TForm& form = host_.Window();
    TResultList& results = host_.Results();
    if (!AskYesNo(form, TickedQuestion(way, results))) {
        // The counters are refreshed even when the user answers No.
        results.UpdateCounters();
        return;
    }
    std::wstring refusal;
    results::TRemoveSummary run;
    bool closing = false;
    {
        // These objects end at the closing brace in reverse order. The list's update ends, the
        // progress window goes and the controls come back before any notice opens.
        TJobScope job(form);
        TBusyGuard page(form, ResultPageControls(form));
        TProgressShown window(job, Msg(way.progress), way.clip, true);
        TTickedFindings rows(results);
        const int slot = Slot();
        bool refused = false;   // the store cannot record a move: the rest would be refused too
        kv::TreeListModel& model = results.List().Rows();
        model.BeginUpdate();
        // Ends the list update on every way out of the block, a thrown error included.
        struct TEndUpdate {
            kv::TreeListModel& model;
            ~TEndUpdate() { model.EndUpdate(); }
        } endUpdate{model};
        // The shred's chunk check asks job.GoOn. The last lambda is the run's keep-going check: it
        // turns false once the store has refused, or when Pump reports a stop.
        run = results::RemoveTickedRows(
            rows, Context([&job](std::uint64_t, std::uint64_t) { return job.GoOn(); }), action,
            [&](size_t, const results::TRemoveResult& r) {
                // Only what a removal reports as items or bytes is added to the statistics.
                // ERROR_DATABASE_FAILURE latches refused for the rest of the run.
                if (r.Items || r.Bytes) host_.Statistics().Add(slot, r.Items, r.Bytes);
                refused = refused || r.Error == ERROR_DATABASE_FAILURE;
            },
            [&](const results::TRunProgress& p) {
                window.Percent(p.Percent);
                window.Line(kv::ExtractFileName(rows.Path(p.Row)));
                // Pumping here keeps the progress window's Cancel answering between files.
                job.Pump();
            },
            [&] { return !refused && job.Pump(); });
        // The refusal text is built while the store still holds the error of this run.
        if (refused) refusal = StoreRefusalText(*store_);
        // This is read before the job ends, so a close during the run keeps the stopped notice
        // from showing.
        closing = WindowClosing(form);
    }
    results.UpdateCounters();
    // A store refusal takes the place of the stopped notice.
    if (!refusal.empty()) Notice(form, refusal, TSign::Error);
    // Stopped by the user: how far it went, the rest still listed and ticked,
    // and the file whose shred was cut, to be shredded again.
    else if (run.Stopped && !closing) {
        // For example, a stop after 3 of 10 gives Deleted 3 and Total 10. When Cut is not empty,
        // it names the file whose shred was cut.
        const std::wstring deleted = std::to_wstring(run.Deleted), total = std::to_wstring(run.Total);
        Notice(form,
               run.Cut.empty() ? Msg(L"sRemoveStopped", {deleted, total})
                               : Msg(L"sRemoveStoppedShredCut", {deleted, total, run.Cut}),
               TSign::Information);
    }
}

// The selected finding alone, as a job: a shred of one big file takes its
// seven passes, with the work window's Cancel cutting them at the next chunk.
void TResultActions::RemoveSelected(TRemoveAction action) {
    const TWay& way = *std::find_if(std::begin(kWays), std::end(kWays),
                                    [action](const TWay& w) { return w.action == action; });
    TForm& form = host_.Window();
    TResultList& results = host_.Results();
    const auto selected = results.SelectedFinding();
    // A negative row means no finding is selected, so nothing is asked.
    if (selected.row < 0) return;
    if (AskYesNo(form, OneQuestion(way, selected.path))) {
        results::TRemoveResult r;
        bool closing = false;
        {
            TJobScope job(form);
            TBusyGuard page(form, ResultPageControls(form));
            std::optional<TProgressShown> window;   // a move or a delete is over at once
            if (action == TRemoveAction::Shred) {
                window.emplace(job, Msg(way.progress), way.clip, true);
                window->Line(kv::ExtractFileName(selected.path));
            }
            r = results::RemoveScanItem(Context([&](std::uint64_t written, std::uint64_t total) {
                                            // The percent is set only when a window exists, which
                                            // is for a shred only, and only when total is nonzero:
                                            // 250 of 1000 bytes gives 25.
                                            if (window && total) window->Percent(static_cast<int>(written * 100 / total));
                                            return job.GoOn();
                                        }),
                                        selected.path, action);
            closing = WindowClosing(form);
        }
        // ConfirmMoves is called after the job ends, whatever the removal's result.
        if (store_) store_->ConfirmMoves();
        if (r.Items || r.Bytes) host_.Statistics().Add(Slot(), r.Items, r.Bytes);
        // Only a removed finding loses its row; a failed or cut one keeps it.
        if (r.Removed()) results.DeleteRow(selected.row);
        // A store refusal wins over the shred-stopped notice. With no store, no refusal text is
        // built.
        if (r.Error == ERROR_DATABASE_FAILURE && store_)
            Notice(form, StoreRefusalText(*store_), TSign::Error);
        else if (r.Outcome == results::TRemoveOutcome::ShredStopped && !closing)
            Notice(form, Msg(L"sShredStoppedOne", {selected.path}), TSign::Information);
    }
    results.UpdateCounters();
}

// One archive at level 9 without a password, its progress on the job's
// window; the job's Cancel stops it.
backup::TArchiveResult TResultActions::WriteArchive(const std::vector<std::wstring>& paths, const std::wstring& zipPath,
                                                    bool withPathList, TJobScope& job, TProgressShown& window) {
    // The progress callback always returns true, so only job.KeepGoing stops the write. A zero
    // total shows 0 percent.
    return backup::WriteBackupArchive(paths, zipPath, {.level = 9, .withPathList = withPathList}, job.KeepGoing(),
                                      [&](std::uint64_t done, std::uint64_t total) {
                                          window.Percent(total ? static_cast<int>(done * 100 / total) : 0);
                                          return true;
                                      });
}

void TResultActions::Tell(const std::optional<TNotice>& notice) {
    // An empty optional shows nothing.
    if (notice) kvn::Notice(host_.Window(), *notice);
}

bool TResultActions::AnyTicked() {
    if (AnyTickedFinding(host_.Results())) return true;
    // The no-selection warning is shown here, so callers simply return on false.
    kvn::Notice(host_.Window(), {Msg(L"sNoSelectedFiles"), TSign::Warning});
    return false;
}

// The selected finding alone into a ZIP: bare name for the zip, with its
// path list for a backup, which is also recorded on the restore page. The row
// stays either way.
void TResultActions::ArchiveSelected(bool backup) {
    // With no selected finding the path is empty and nothing happens.
    const std::wstring path = host_.Results().SelectedFinding().path;
    if (path.empty()) return;
    TForm& form = host_.Window();
    // An empty result means the file dialog was cancelled.
    const std::wstring zipPath = AskZipFile(form, L"");
    if (zipPath.empty()) return;
    backup::TArchiveResult r;
    // The result starts as Cancelled, so a stop before writing reports as cancelled.
    r.outcome = backup::TOutcome::Cancelled;
    TNotice refused;
    {
        TJobScope job(form);
        TBusyGuard page(form, ResultPageControls(form));
        TProgressShown window(job, Msg(backup ? L"sCreatingBackup" : L"sCreatingZip"), aviNone);
        refused = backup::PrepareArchivePath(zipPath, {{path, backup::TSelectionKind::File}}, kv::CurrentLanguage(),
                                             job.KeepGoing());
        // Writes only when PrepareArchivePath refused nothing and no stop came.
        if (refused.text.empty() && !job.StopRequested()) r = WriteArchive({path}, zipPath, backup, job, window);
    }
    // A refusal notice replaces the archive notice.
    if (!refused.text.empty()) return Tell(refused);
    const bool recorded =
        backup && r.outcome == backup::TOutcome::Done && backup::RecordLocalBackup(host_.Lists().LocalBackup, zipPath);
    Tell(results::ArchiveNotice(backup ? results::TArchiveJob::Backup : results::TArchiveJob::Zip, r, zipPath,
                                recorded));
}

// The ticked findings into one ZIP under their bare names (two files of one
// name are refused, nothing written). The rows stay.
void TResultActions::PackTicked() {
    if (!AnyTicked()) return;
    TForm& form = host_.Window();
    const std::wstring zipPath = AskZipFile(form, L"");
    if (zipPath.empty()) return;
    backup::TArchiveResult r;
    r.outcome = backup::TOutcome::Cancelled;
    TNotice refused;
    {
        TJobScope job(form);
        TBusyGuard page(form, ResultPageControls(form));
        TProgressShown window(job, Msg(L"sBuildingList"), aviNone);
        // Collecting the ticked paths can be stopped, and each later step checks StopRequested
        // before it starts.
        const std::vector<std::wstring> paths = host_.Results().TickedPaths(job.KeepGoing());
        std::vector<backup::TSelection> ticked;
        for (const std::wstring& p : paths) ticked.push_back({p, backup::TSelectionKind::File});
        if (!job.StopRequested())
            refused = backup::PrepareArchivePath(zipPath, ticked, kv::CurrentLanguage(), job.KeepGoing());
        if (refused.text.empty() && !job.StopRequested()) {
            // The same window switches its line from building the list to writing the zip.
            window.Line(Msg(L"sCreatingZip"));
            r = WriteArchive(paths, zipPath, false, job, window);
        }
    }
    if (!refused.text.empty()) return Tell(refused);
    // A pack is never recorded, so the recorded flag is always false.
    Tell(results::ArchiveNotice(results::TArchiveJob::Pack, r, zipPath, false));
}

// The backup pages take the ticked findings from here on, until the backup
// area is entered again.
void TResultActions::BackupTicked() {
    if (!AnyTicked()) return;
    // The flag must be set before the page is shown, so the backup pages take the ticked findings.
    host_.SetFromScanResults(true);
    host_.ShowPage(TPage::Backup);
}

void TResultActions::PropertiesClick() {
    const std::wstring path = host_.Results().SelectedFinding().path;
    // The shell properties dialog gets the main window's handle.
    if (!path.empty()) kv::ShowShellProperties(path, host_.Window().Handle());
}

} // namespace kvn
