#pragma once
// The registry cleaner: its options page, the scan on the scan page, and the
// findings page.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeRegistryTool(TToolHost& host);

} // namespace kvn
