#pragma once
// The FTP side of the backup tool: the connection fields on the options
// page's "Remote" destination (with the saved connections), the upload of
// the built archive by the Backup button for an FTP backup, and the FTP
// list of the restore page (restore after a verified download, forget).
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeFtpTool(TToolHost& host);

} // namespace kvn
