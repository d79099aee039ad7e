#pragma once
// What the end of a restore or a "delete for good" on the recovery page
// says: how many of the ticked files were done, and why the others were not.
#include "logic/Recovery/RecoveryRun.h"
#include "tools/ToolDialogs.h"

namespace kvn {

// Nothing (an empty text) when every ticked file was done. A run the user
// stopped says so for information; damaged rows make it a warning and files
// the store could not act on an error, stopped or not.
TNotice RecoveryRunNotice(const recovery::TRecoveryRunCount& count, bool restore);

}   // namespace kvn
