#pragma once
// The startup manager: the programs Windows starts at logon, with their
// add, edit and delete.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeStartupTool(TToolHost& host);

} // namespace kvn
