#pragma once
// The system tweaks: a category selector beside the nested notebook of
// tweak pages; opening reads every tweak, OK writes what was changed.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeTweaksTool(TToolHost& host);

} // namespace kvn
