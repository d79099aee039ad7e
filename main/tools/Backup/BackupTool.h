/*
 * Declares the factory that builds the backup tool for a host.
 */
#pragma once
#include <memory>

#include "tools/ToolHost.h"

namespace kvn {
std::unique_ptr<TTool> MakeBackupTool(TToolHost& host);
}
