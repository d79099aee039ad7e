#pragma once
// Restoring an archive fetched from an FTP server: the same questions and
// notices as a local restore (password, the paths shown first, overwrite
// questions), in the job scope.
#include <string>

#include "tools/ToolHost.h"

namespace kvn {

void RestoreDownloadedArchive(TToolHost& host, const std::wstring& archive);

} // namespace kvn
