/*
 * Lets pending window messages run through the application's own message processing.
 */
#include "JobPump.h"

#include "ui/Application.h"

namespace kvsched {

void PumpMessages() { kv::ui::Application().ProcessMessages(); }

} // namespace kvsched
