#pragma once
// What the end of a backup that made no archive, or one without some files,
// says: the same words for a local and an FTP backup.
#include <string>
#include <vector>

#include "logic/Backup/BackupArchive.h"
#include "tools/ToolDialogs.h"

namespace kvn {

// The files left out, one a line (the first few, then how many more).
std::wstring LeftOutLines(const std::vector<backup::TLeftOut>& leftOut);

// An archive made: whole (information), or without some files or folders
// (a warning naming them), with the archive's path.
TNotice BackupMadeNotice(const backup::TArchiveResult& r, const std::wstring& zipPath);

// Why no archive was made: stopped (cancelledKey's message), the paths the
// restore would refuse (all of them, or the first few and how many more), a
// full disk, or the failure's own words.
TNotice ArchiveProblem(const backup::TArchiveResult& r, const std::wstring& zipPath,
                              const wchar_t* cancelledKey);

// The end of a restore that ran: how many items were restored and how many
// existing files were kept, or why not all were restored.
TNotice RestoreNotice(const backup::TRestoreResult& r);

} // namespace kvn
