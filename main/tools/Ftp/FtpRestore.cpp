/*
 * Restores an archive downloaded from an FTP server, asking everything through message boxes.
 * First the path list is read, asking for the password again until the archive opens or the user
 * cancels. The plan is then checked and its targets shown for confirmation. Only after that does
 * RestoreBackup write, inside a job scope, asking about each overwrite. Every ending except a
 * cancelled password prompt or a declined confirmation gets a warning box.
 */
#include "tools/Ftp/FtpRestore.h"

#include "core/Language.h"
#include "logic/Backup/BackupArchive.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/InputQueryForm.h"
#include "ui/JobScope.h"

using namespace kv::ui;
namespace bk = kvn::backup;

namespace kvn {

namespace {

std::wstring Msg(const wchar_t* key) { return kv::CurrentLanguage().GetMessage(key); }
std::wstring Title() { return kv::CurrentLanguage().GetComponentText(L"Application", L"Caption"); }

// Replaces only the first %s and leaves the text unchanged when there is none.
std::wstring Format1(std::wstring text, const std::wstring& arg) {
    const size_t p = text.find(L"%s");
    if (p != std::wstring::npos) text.replace(p, 2, arg);
    return text;
}

bk::TOverwrite AskOverwrite(TForm& owner, const std::wstring& path) {
    switch (ShowFlatMessage(&owner, Title(), Format1(Msg(L"OverwriteFileConfirm"), path), 1, 2)) {
    case 6: return bk::TOverwrite::Yes;
    case 10: return bk::TOverwrite::YesToAll;
    case 9: return bk::TOverwrite::NoToAll;
    case 2: return bk::TOverwrite::Cancel;
    default: return bk::TOverwrite::No;
    }
}

} // namespace

void RestoreDownloadedArchive(TToolHost& host, const std::wstring& archive) {
    TForm& owner = host.Window();
    std::wstring password;
    bk::TPathListResult list = bk::ReadBackupPathList(archive, password);
    while (list.needsPassword) {
        // The first read uses an empty password. Each read that still needs one asks again, and
        // cancelling the prompt ends the restore without a notice.
        if (!FlatInputQuery(Title(), Msg(L"sFTPArchivePassword"), password, 255, L"*")) return;
        list = bk::ReadBackupPathList(archive, password);
    }
    if (!list.ok) {
        FlatWarning(&owner, Msg(L"sFTPRestoreFailed") + L"\n" + list.error);
        return;
    }
    const bk::TRestorePlan plan = bk::PlanRestore(list.paths);
    if (plan.Refused()) {
        FlatWarning(&owner, Msg(L"sFTPRestoreFailed") + L"\n" + plan.refusedPath + L"\n" + plan.refusedReason);
        return;
    }
    // The user sees where the files go before anything is written.
    std::wstring shown;
    const size_t kShown = 12;
    // At most 12 targets are listed. With 15 targets, the first 12 follow the question and a final
    // ... line stands for the other 3.
    for (size_t i = 0; i < plan.targets.size() && i < kShown; ++i) shown += L"\n" + plan.targets[i];
    if (plan.targets.size() > kShown) shown += L"\n...";
    if (ShowFlatMessage(&owner, Title(), Msg(L"sFTPRestoreConfirm") + shown, 1, 4) != 6) return;

    bk::TRestoreResult r;
    {
        TJobScope job(owner);
        r = bk::RestoreBackup(archive, password, plan,
                              {.askOverwrite = [&](const std::wstring& path) { return AskOverwrite(owner, path); },
                               .keepGoing = job.KeepGoing(),
                               .progress = [&](std::uint64_t, std::uint64_t) { return job.Pump(); }});
    }
    switch (r.outcome) {
    case bk::TOutcome::Done: FlatWarning(&owner, Msg(L"sFTPRestoreOK")); break;
    case bk::TOutcome::Cancelled: FlatWarning(&owner, Msg(L"sFTPRestoreCancelled")); break;
    // A partial restore gets the same failure notice as a failed one, followed by the error text.
    case bk::TOutcome::Partial:
    case bk::TOutcome::Failed: FlatWarning(&owner, Msg(L"sFTPRestoreFailed") + L"\n" + r.error); break;
    }
}

} // namespace kvn
