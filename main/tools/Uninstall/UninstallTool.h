#pragma once
// The uninstall list: the installed programs, running an uninstaller, and
// removing an entry whose uninstaller is gone.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeUninstallTool(TToolHost& host);

} // namespace kvn
