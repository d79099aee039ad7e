/*
 * Turns backup and restore results into notices. Each notice is text built from message keys plus
 * paths and counts, with a sign for information, warning or error. LeftOutLines caps how many
 * paths are listed and is shared by the partial-backup notice and the refused-paths notice.
 */
#include "tools/Backup/BackupNotice.h"

#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Backup/BackupList.h"

namespace kvn {

namespace {
constexpr size_t kLinesShown = 10;
}

std::wstring LeftOutLines(const std::vector<backup::TLeftOut>& leftOut) {
    std::wstring text;
    // At most ten paths are listed. For example, 13 entries show ten paths, then one line saying 3
    // more.
    for (size_t i = 0; i < leftOut.size() && i < kLinesShown; ++i)
        text += L"\n" + Msg(L"sPathWithReason", {leftOut[i].path, leftOut[i].why});
    if (leftOut.size() > kLinesShown)
        text += L"\n" + Msg(L"sRestoreMorePaths", {kv::IntToStr(static_cast<long long>(leftOut.size() - kLinesShown))});
    return text;
}

TNotice BackupMadeNotice(const backup::TArchiveResult& r, const std::wstring& zipPath) {
    if (r.outcome == backup::TOutcome::Partial)
        return {Msg(L"sBackupPartial") + LeftOutLines(r.leftOut) + L"\n" + zipPath, TSign::Warning};
    return {Msg(L"BackupOK") + L"\n" + zipPath, TSign::Information};
}

TNotice RestoreNotice(const backup::TRestoreResult& r) {
    const std::wstring counts = Msg(L"sRestoreCounts", {kv::IntToStr(static_cast<long long>(r.restored)),
                                                        kv::IntToStr(static_cast<long long>(r.kept))});
    switch (r.outcome) {
    case backup::TOutcome::Done:
        // A finished restore that restored nothing and made no folders says so instead of
        // reporting success; the counts follow in both cases.
        return {(r.restored > 0 || r.foldersMade > 0 ? Msg(L"sBackupRestoreOK") : Msg(L"sRestoreNothingRestored")) +
                    L"\n" + counts,
                TSign::Information};
    case backup::TOutcome::Partial:
        return {Msg(L"sRestorePartial") + (r.error.empty() ? L"" : L"\n" + r.error) + L"\n" + counts, TSign::Warning};
    case backup::TOutcome::Cancelled: return {Msg(L"sRestoreCancelled"), TSign::Information};
    // Any outcome other than done, partial or cancelled is reported as a failure with the result's
    // own error text.
    default: return {Msg(L"sRestoreFailed") + L"\n" + r.error, TSign::Error};
    }
}

TNotice ArchiveProblem(const backup::TArchiveResult& r, const std::wstring& zipPath,
                              const wchar_t* cancelledKey) {
    if (r.outcome == backup::TOutcome::Cancelled) return {Msg(cancelledKey), TSign::Information};
    // The checks run in this order: several refused paths are listed with a count, a single
    // refused path comes with its reason, then a full disk, then the generic failure.
    if (r.refused.size() > 1)
        return {Msg(L"sBackupRefusedPaths", {kv::IntToStr(static_cast<long long>(r.refused.size()))}) +
                    LeftOutLines(r.refused),
                TSign::Error};
    if (!r.refusedPath.empty())
        return {Msg(L"sBackupRefused") + L"\n" + r.refusedPath + L"\n" + r.refusedReason, TSign::Error};
    if (r.diskFull) {
        std::wstring where = backup::DrivePart(zipPath);
        // When the archive path has no drive part, the disk-full notice names the archive's folder
        // instead.
        if (where.empty()) where = kv::ExtractFilePath(zipPath);
        return {Msg(L"sBackupDiskFull", {where}), TSign::Error};
    }
    return {Msg(L"BackupFailed") + L"\n" + r.error, TSign::Error};
}

} // namespace kvn
