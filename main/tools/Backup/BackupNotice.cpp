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
    for (size_t i = 0; i < leftOut.size() && i < kLinesShown; ++i)
        text += L"\n" + leftOut[i].path + L" (" + leftOut[i].why + L")";
    if (leftOut.size() > kLinesShown)
        text += L"\n" + Msg(L"sRestoreMorePaths", {kv::IntToStr(static_cast<long long>(leftOut.size() - kLinesShown))});
    return text;
}

TNotice ArchiveProblem(const backup::TArchiveResult& r, const std::wstring& zipPath,
                              const wchar_t* cancelledKey) {
    if (r.outcome == backup::TOutcome::Cancelled) return {Msg(cancelledKey), TSign::Information};
    if (!r.refusedPath.empty())
        return {Msg(L"sBackupRefused") + L"\n" + r.refusedPath + L"\n" + r.refusedReason, TSign::Error};
    if (r.diskFull) {
        std::wstring where = backup::DrivePart(zipPath);
        if (where.empty()) where = kv::ExtractFilePath(zipPath);
        return {Msg(L"sBackupDiskFull", {where}), TSign::Error};
    }
    return {Msg(L"BackupFailed") + L"\n" + r.error, TSign::Error};
}

} // namespace kvn
