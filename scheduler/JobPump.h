#pragma once
// The one place the scheduler lets pending window messages run during a
// task run, so a shared job scope can take its place.
namespace kvsched {

void PumpMessages();

} // namespace kvsched
