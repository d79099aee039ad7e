#pragma once
// The folder cleaner: the list of folders whose contents the user throws
// away on request, with its buttons and context menu.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeFolderCleanerTool(TToolHost& host);

} // namespace kvn
