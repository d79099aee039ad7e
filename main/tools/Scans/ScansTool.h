#pragma once
// The file scans (junk, large, old, broken shortcuts, empty folders,
// duplicates): one module, since they share the drives, options, scan and
// results pages.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeScansTool(TToolHost& host);

} // namespace kvn
