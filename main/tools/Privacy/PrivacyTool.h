#pragma once
// The internet privacy cleaner: five steps on its page, each started by its
// picture or its link, the cookie step through the cookie pick list.
#include "tools/ToolHost.h"

namespace kvn {

std::unique_ptr<TTool> MakePrivacyTool(TToolHost& host);

} // namespace kvn
