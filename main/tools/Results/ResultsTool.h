#pragma once
// The findings and what is done with them: the statistics page now; the
// result list and its actions, the recovery list and the report join it.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeResultsTool(TToolHost& host);

} // namespace kvn
