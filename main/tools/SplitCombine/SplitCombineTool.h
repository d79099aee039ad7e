#pragma once
// The split and combine tool: the split page cuts a file into volumes, the
// combine page lists the recorded sets and joins or forgets one.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeSplitCombineTool(TToolHost& host);

} // namespace kvn
