#pragma once
// The running processes as the system lists them: one entry per process,
// its executable's file name (no folder) and its process id.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace kvn {

struct TProcessEntry {
    DWORD pid = 0;
    std::wstring exeName;
};

// Empty when the system gives no list.
std::vector<TProcessEntry> ListProcesses();
// The entries whose file name equals exeName exactly (letter case counts).
std::vector<TProcessEntry> ProcessesNamed(const std::vector<TProcessEntry>& list, std::wstring_view exeName);

} // namespace kvn
