/*
 * Turns an archive outcome into an optional message and sign. A stop or a finished plain zip
 * yields nothing, a finished backup or pack yields the archive path as information, an unrecorded
 * backup yields a warning, and anything else yields an error with the result's text.
 */
#include "logic/Results/ArchiveNotice.h"

#include "core/Language.h"

namespace kvn::results {

std::optional<TNotice> ArchiveNotice(TArchiveJob job, const backup::TArchiveResult& result, const std::wstring& zipPath,
                                     bool recorded) {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    switch (result.outcome) {
    case backup::TOutcome::Cancelled: return std::nullopt;
    case backup::TOutcome::Done:
        if (job == TArchiveJob::Zip) return std::nullopt;
        if (job == TArchiveJob::Backup && !recorded)
            return TNotice{lang.GetMessage(L"BackupOK") + L"\n" + zipPath + L"\n" +
                               lang.GetMessage(L"sBackupNotRecorded"),
                           TSign::Warning};
        return TNotice{lang.GetMessage(L"BackupOK") + L"\n" + zipPath, TSign::Information};
    // Every outcome other than Done and Cancelled is an error; only a backup uses its own key.
    default:
        return TNotice{lang.GetMessage(job == TArchiveJob::Backup ? L"BackupFailed" : L"sArchiveFailed") + L"\n" +
                           result.error,
                       TSign::Error};
    }
}

} // namespace kvn::results
