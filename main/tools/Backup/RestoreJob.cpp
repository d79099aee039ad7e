#include "tools/Backup/RestoreJob.h"

#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "tools/JobProgress.h"
#include "tools/ToolDialogs.h"
#include "tools/ToolHost.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/InputQueryForm.h"
#include "ui/JobScope.h"

using namespace kv::ui;
namespace bk = kvn::backup;

namespace kvn {

namespace {

constexpr size_t kPathsInQuestion = 20;

bk::TOverwrite AskOverwrite(TToolHost& host, const std::wstring& path) {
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
    for (size_t i = 0; i < paths.size() && i < kPathsInQuestion; ++i) text += L"\n" + paths[i];
    if (paths.size() > kPathsInQuestion)
        text += L"\n" + Msg(L"sRestoreMorePaths",
                            {kv::IntToStr(static_cast<long long>(paths.size() - kPathsInQuestion))});
    return text;
}

} // namespace

void RunRestoreJob(TToolHost& host, const std::wstring& zipPath, TRestoreConfirm confirm) {
    TForm& window = host.Window();
    const bk::TPathListResult list = bk::ReadBackupPathList(zipPath, L"");
    if (!list.ok) {
        FlatWarning(&window, Msg(L"sRestoreFailed") + L"\n" + list.error);
        return;
    }
    const bk::TRestorePlan plan = bk::PlanRestore(list.paths);
    if (plan.Refused()) {
        FlatWarning(&window, Msg(L"sRestoreRefused") + L"\n" + plan.refusedPath + L"\n" + plan.refusedReason);
        return;
    }
    if (confirm == TRestoreConfirm::AskWithPaths &&
        !AskYesNo(window, Msg(L"sRestorePathsConfirm") + PathLines(plan.targets)))
        return;

    std::wstring password;
    while (!bk::BackupPasswordFits(zipPath, password)) {
        if (!FlatInputQuery(AppCaption(), Msg(L"sRestorePassword"), password, 255, L"#")) return;
    }

    bk::TRestoreResult r;
    {
        TJobScope job(window);
        TProgressShown progress(job, Msg(L"sRestoreBackup"));
        r = bk::RestoreBackup(zipPath, password, plan,
                              {.askOverwrite = [&](const std::wstring& path) { return AskOverwrite(host, path); },
                               .keepGoing = job.KeepGoing(),
                               .progress = [&](std::uint64_t done, std::uint64_t total) {
                                   progress.Percent(total ? static_cast<int>(done * 100 / total) : 0);
                                   return true;
                               }});
    }
    std::wstring notice;
    switch (r.outcome) {
    case bk::TOutcome::Done: notice = Msg(L"sBackupRestoreOK"); break;
    case bk::TOutcome::Partial: notice = Msg(L"sRestorePartial") + (r.error.empty() ? L"" : L"\n" + r.error); break;
    case bk::TOutcome::Cancelled: notice = Msg(L"sRestoreCancelled"); break;
    case bk::TOutcome::Failed: notice = Msg(L"sRestoreFailed") + L"\n" + r.error; break;
    }
    FlatWarning(&window, notice);
}

} // namespace kvn
