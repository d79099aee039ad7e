#pragma once
// The shutdown manager: its page keeps the settings in kv.ini and the
// Task Scheduler's shutdown work item in step.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakeShutdownTool(TToolHost& host);

} // namespace kvn
