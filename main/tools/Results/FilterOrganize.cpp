/*
 * Wires the results page's Filter, Clear filter and Organize buttons and carries out those actions
 * on the host's result list. The filter and organize windows are made on first use, owned by the
 * application, and reused after that. Filter and Clear filter run through OverRows, which wraps
 * one pass over the list in a job scope with the page busy. Organize and MoveSelected move files
 * through the organize window's chosen folder, then have the list update its counters.
 */
#include "tools/Results/FilterOrganize.h"

#include <optional>

#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Results/Organize.h"
#include "logic/Results/ResultFilter.h"
#include "logic/WindowSetup.h"
#include "tools/JobProgress.h"
#include "tools/Results/FilterForm.h"
#include "tools/Results/OrganizeForm.h"
#include "tools/Results/ResultActions.h"
#include "tools/Results/ResultList.h"
#include "tools/ToolDialogs.h"
#include "tools/ToolHost.h"
#include "ui/Application.h"
#include "ui/BusyGuard.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using kv::TreeListModel;

namespace kvn {

namespace {

const TLayoutItem kLayout[] = {
    {.name = L"btnScaResultsFilter", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/ScanResults",
     .left = 341, .top = 312, .width = 95, .height = 22, .tag = 11},
    {.name = L"btnScaResultsClearFilter", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/ScanResults",
     .left = 442, .top = 312, .width = 97, .height = 22, .tag = 10},
    {.name = L"btnScanResultsOrganize", .make = Make<TqeImageExpandButton>, .parent = L"MainNotebook/ScanResults",
     .left = 442, .top = 342, .width = 97, .height = 22, .tag = 12},
};

} // namespace

TFilterOrganize::TFilterOrganize(TToolHost& host) : host_(host) {
    TForm& form = host.Window();
    BuildLayout(form, kLayout);
    for (const wchar_t* name : {L"btnScaResultsFilter", L"btnScaResultsClearFilter", L"btnScanResultsOrganize"})
        if (frmDM) form.Get<TqeImageExpandButton>(name).SetImageList(&frmDM->qeILInside());
    form.Get<TqeImageExpandButton>(L"btnScaResultsFilter").OnClick = [this](TComponent*) { Filter(); };
    form.Get<TqeImageExpandButton>(L"btnScaResultsClearFilter").OnClick = [this](TComponent*) { ClearFilter(); };
    form.Get<TqeImageExpandButton>(L"btnScanResultsOrganize").OnClick = [this](TComponent*) { Organize(); };
}

TFilterOrganize::~TFilterOrganize() = default;   // the windows belong to the application

// A pass over every row of the list runs in the job scope, the page busy;
// a long list shows the please-wait window meanwhile.
template <typename Step>
void TFilterOrganize::OverRows(Step step) {
    TForm& window = host_.Window();
    TJobScope job(window);
    TBusyGuard page(window, ResultPageControls(window));
    std::optional<TWaitWindow> wait;
    // Locals go in reverse order when the function ends: the wait window closes first, then the
    // page's busy state ends, then the job scope.
    if (host_.Results().List().Rows().Count() >= kRowsForWait) wait.emplace(Msg(L"sPleaseWait"));
    job.Pump();
    step(job);
}

// Every application starts from all rows: marks are worked out again, never
// added up. A stop while the findings are judged leaves the list as it was.
void TFilterOrganize::Filter() {
    if (!filter_) filter_ = MakeForm<TfrmFilter>(&Application());
    // Any result but OK, such as Cancel or closing the window, leaves the list as it is.
    if (filter_->ShowModalFlat() != mrOk) return;
    const results::TResultFilter filter(filter_->Criteria());
    OverRows([&](TJobScope& job) { host_.Results().ApplyFilter(filter, job.KeepGoing()); });
}

void TFilterOrganize::ClearFilter() {
    OverRows([&](TJobScope&) { host_.Results().ClearFilter(); });
}

void TFilterOrganize::MoveSelected() {
    TResultList& results = host_.Results();
    const auto selected = results.SelectedFinding();
    // With no selected row there is nothing to move, and no update of the counters follows.
    if (selected.row < 0) return;
    if (!organize_) organize_ = MakeForm<TfrmOrganize>(&Application(), host_.Lists());
    if (organize_->ShowModalFlat() == mrOk) {
        const std::wstring folder = organize_->SelectedFolder();
        // Unlike Organize, a folder that does not exist is not offered for creation here, and a
        // failed move keeps the row. The counters are updated after every outcome, Cancel
        // included.
        if (const auto error = results::CheckOrganizeFolder(folder); error != results::TOrganizeFolderError::None)
            Notice(host_.Window(), {Msg(results::OrganizeFolderErrorKey(error)), TSign::Warning});
        else if (results::ShellMoveFileToFolder(selected.path, folder).Moved())
            results.DeleteRow(selected.row);
    }
    results.UpdateCounters();
}

// A row goes only when its file moved; the user hears how many stayed. The
// run shows each file on the progress window, whose Cancel ends it after
// the current file.
void TFilterOrganize::Organize() {
    TForm& window = host_.Window();
    TResultList& results = host_.Results();
    // When nothing is ticked, a warning shows and the organize window is not opened.
    if (!AnyTickedFinding(results)) {
        Notice(window, {Msg(L"sNoSelectedFiles"), TSign::Warning});
        return;
    }
    if (!organize_) organize_ = MakeForm<TfrmOrganize>(&Application(), host_.Lists());
    if (organize_->ShowModalFlat() != mrOk) return;
    const std::wstring folder = organize_->SelectedFolder();
    if (const auto error = results::CheckOrganizeFolder(folder); error != results::TOrganizeFolderError::None) {
        Notice(window, {Msg(results::OrganizeFolderErrorKey(error)), TSign::Warning});
        return;
    }
    // A missing folder is made only when the user answers yes. No stops quietly, and a failed
    // creation names the folder in the error.
    if (!kv::IsDirectory(folder)) {
        if (!AskYesNo(window, Msg(L"CreateFolderConfirm"))) return;
        if (!ForceDirectories(folder)) {
            Notice(window, {Msg(L"sOrganizeFolderNotMade", {folder}), TSign::Error});
            return;
        }
    }
    results::TOrganizeSummary summary;
    {
        TJobScope job(window);
        TBusyGuard page(window, ResultPageControls(window));
        TProgressShown progress(job, Msg(L"sOrganizingFile"));
        // Commit runs inside the scope, once OrganizeTickedRows has returned, whether the run
        // finished or Cancel stopped it. It comes before the progress window, the busy state and
        // the job scope are released.
        TTickedFindings rows(results);
        summary = results::OrganizeTickedRows(
            rows, folder,
            [&](const results::TRunProgress& p) {
                progress.Percent(p.Percent);
                // Only the file name of the row being moved is shown, not its folder.
                progress.Line(kv::ExtractFileName(rows.Path(p.Row)));
                job.Pump();
            },
            job.KeepGoing());
        rows.Commit();
    }
    results.UpdateCounters();
    if (summary.NotMoved() > 0)
        Notice(window, {Msg(L"sOrganizeNotMoved", {std::to_wstring(summary.NotMoved())}), TSign::Warning});
}

} // namespace kvn
