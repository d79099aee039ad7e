/*
 * Restores a backup archive inside a job scope. It reads the archive's path list, plans and checks
 * the targets, can ask the user to confirm them, then finds a password that fits and restores,
 * asking about each file it would overwrite. RunRestoreJob opens the scope and shows the resulting
 * notice afterwards. ShowRestoreTargets reads and lists a backup's paths on the restore page.
 * RestorePageChoices gathers the restore-page controls passed to both job scopes.
 */
#include "tools/Backup/RestoreJob.h"

#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "tools/Backup/BackupNotice.h"
#include "tools/JobProgress.h"
#include "tools/ToolDialogs.h"
#include "tools/ToolHost.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/InputQueryForm.h"
#include "ui/GraphicControls.h"
#include "ui/JobScope.h"
#include "ui/TreeList.h"

using namespace kv::ui;
namespace bk = kvn::backup;

namespace kvn {

namespace {

// The confirmation question lists at most twenty paths, then a count of the rest.
constexpr size_t kPathsInQuestion = 20;
constexpr int kFilePicture = 1;   // of the glyph list

bk::TOverwrite AskOverwrite(TToolHost& host, const std::wstring& path) {
    // Maps the message box result to an overwrite answer; any other result counts as No.
    switch (ShowFlatMessage(&host.Window(), AppCaption(), Msg(L"OverwriteFileConfirm", {path}), 1, 2)) {
    case kMrYes: return bk::TOverwrite::Yes;
    case kMrYesToAll: return bk::TOverwrite::YesToAll;
    case kMrNoToAll: return bk::TOverwrite::NoToAll;
    case kMrCancel: return bk::TOverwrite::Cancel;
    default: return bk::TOverwrite::No;
    }
}

std::wstring PathLines(const std::vector<std::wstring>& paths) {
    std::wstring text;
    // For example, 25 targets list twenty paths, then a line saying 5 more.
    for (size_t i = 0; i < paths.size() && i < kPathsInQuestion; ++i) text += L"\n" + paths[i];
    if (paths.size() > kPathsInQuestion)
        text += L"\n" + Msg(L"sRestoreMorePaths",
                            {kv::IntToStr(static_cast<long long>(paths.size() - kPathsInQuestion))});
    return text;
}

} // namespace

std::optional<TNotice> RestoreInJob(TToolHost& host, TJobScope& job, TProgressShown& progress,
                                    const std::wstring& zipPath, TRestoreConfirm confirm) {
    TForm& window = host.Window();
    // The cancelled notice is built once and returned for every stop and every declined password
    // question.
    const TNotice cancelled = RestoreNotice({.outcome = bk::TOutcome::Cancelled});
    progress.Line(Msg(L"sRestoreBackup"));
    const bk::TPathListResult list = bk::ReadBackupPathList(zipPath, L"", job.KeepGoing());
    // A stop while reading ends with the cancelled notice, before any failure is checked.
    if (list.stopped) return cancelled;
    if (!list.ok) return TNotice{Msg(L"sRestoreFailed") + L"\n" + list.error, TSign::Error};
    const bk::TRestorePlan plan = bk::PlanRestore(list.paths, job.KeepGoing());
    if (plan.stopped) return cancelled;
    // A plan that refuses a path ends the restore with that path and its reason, before anything
    // is asked or written.
    if (plan.Refused())
        return TNotice{Msg(L"sRestoreRefused") + L"\n" + plan.refusedPath + L"\n" + plan.refusedReason, TSign::Error};
    // Declining the confirmation returns no notice at all, so RunRestoreJob shows nothing.
    if (confirm == TRestoreConfirm::AskWithPaths &&
        !AskYesNo(window, Msg(L"sRestorePathsConfirm") + PathLines(plan.targets)))
        return std::nullopt;

    // Every question is asked over the work window; its Cancel, or the
    // password's, ends the restore before anything is written.
    std::wstring password;
    bool wrong = false;   // the last password typed did not fit
    for (;;) {
        for (;;) {
            // The empty password is tried first, so an archive without a password needs no
            // question.
            const bool fits = bk::BackupPasswordFits(zipPath, password, job.KeepGoing());
            if (job.StopRequested()) return cancelled;
            if (fits) break;
            // The warning appears only after a typed password failed, not on the first try with no
            // password.
            if (wrong || !password.empty()) Notice(window, Msg(L"sRestorePasswordWrong"), TSign::Warning);
            wrong = false;
            // Declining the password question, or a stop during it, cancels the restore.
            if (!FlatInputQuery(AppCaption(), Msg(L"sRestorePassword"), password, 255, L"#") || job.StopRequested())
                return cancelled;
        }
        const bk::TRestoreResult r =
            bk::RestoreBackup(zipPath, password, plan,
                              {.askOverwrite = [&](const std::wstring& path) { return AskOverwrite(host, path); },
                               .keepGoing = job.KeepGoing(),
                               .progress =
                                   [&](std::uint64_t done, std::uint64_t total) {
                                       progress.Percent(total ? static_cast<int>(done * 100 / total) : 0);
                                       return true;
                                   }});
        // The restore can still fail on the password after the fit check. In that case the user
        // types the password again, progress goes back to zero, and the loop repeats the fit check
        // with wrong set.
        if (r.needsPassword && r.outcome == bk::TOutcome::Failed) {
            // Told, then asked again: nothing was replaced with what it decrypted.
            Notice(window, Msg(L"sRestorePasswordWrong"), TSign::Warning);
            if (!FlatInputQuery(AppCaption(), Msg(L"sRestorePassword"), password, 255, L"#") || job.StopRequested())
                return cancelled;
            progress.Percent(0);
            wrong = true;
            continue;
        }
        // Any other result, stopped or partial included, becomes the restore's notice.
        return RestoreNotice(r);
    }
}

void RunRestoreJob(TToolHost& host, const std::wstring& zipPath, TRestoreConfirm confirm) {
    TForm& window = host.Window();
    std::optional<TNotice> told;
    bool closing = false;
    {
        // The scope closes before the notice is shown, and nothing is shown when the window is
        // closing.
        TJobScope job(window, RestorePageChoices(window));
        TProgressShown progress(job, Msg(L"sRestoreBackup"));
        told = RestoreInJob(host, job, progress, zipPath, confirm);
        closing = WindowClosing(window);
    }
    if (told && !closing) Notice(window, *told);
}

std::vector<TControl*> RestorePageChoices(TForm& form) {
    std::vector<TControl*> controls;
    for (const wchar_t* name : {L"lvLocalBackupRestore", L"btnLocalBackupRestore", L"btnLocalBackupRemove",
                                L"lvFTPBackupRestore", L"btnFTPBackupRestore", L"btnFTPBackupRemove"})
        if (auto* c = dynamic_cast<TControl*>(form.FindComponent(name))) controls.push_back(c);
    return controls;
}

void ShowRestoreTargets(TToolHost& host, const TPathListRead& read) {
    TForm& form = host.Window();
    auto& paths = form.Get<TTreeList>(L"lvRestorePaths");
    auto& label = form.Get<TLabel>(L"labRestorePaths");
    paths.Rows().Clear();
    // An empty reader only clears the list and asks the user to choose a backup.
    if (!read) {
        label.SetCaption(Msg(L"sRestoreChooseBackup"));
        return;
    }
    std::wstring title;
    bool stopped = false;
    {
        TJobScope job(form, RestorePageChoices(form));
        TProgressShown progress(job, Msg(L"sRestoreReadingPaths"));
        const bk::TPathListResult list = read(job.KeepGoing());
        const bk::TRestorePlan plan =
            list.stopped || job.StopRequested() ? bk::TRestorePlan{} : bk::PlanRestore(list.paths, job.KeepGoing());
        // The title prefers the read error, then a refusal with its path and reason, then the
        // count of planned targets.
        if (!list.ok)
            title = list.error;
        else if (plan.Refused())
            title = Msg(L"sRestoreRefusedAt", {plan.refusedPath, plan.refusedReason});
        else
            title = Msg(L"sRestorePaths", {kv::IntToStr(static_cast<long long>(plan.targets.size()))});
        // Tens of thousands of rows take a while too: added between pumps.
        paths.BeginUpdate();
        // Rows come from the archive's path list and are added only while the job's pump keeps
        // going.
        for (size_t i = 0; i < list.paths.size() && job.Pump(); ++i)
            paths.Rows().AddRow({.texts = {list.paths[i]}, .image = kFilePicture, .checkBox = false});
        stopped = job.StopRequested();
        // After a stop no partial list remains: the rows are cleared, and the caption says the
        // paths were not read.
        if (stopped) paths.Rows().Clear();
        paths.EndUpdate();
    }
    label.SetCaption(stopped ? Msg(L"sRestorePathsNotRead") : title);
}

} // namespace kvn
