/*
 * Takes one snapshot of the running processes and turns it into pid and bare file name pairs.
 * ProcessesNamed only filters such a list, so one snapshot can serve several lookups.
 */
#include "logic/Processes.h"

#include <tlhelp32.h>

#include "core/Handles.h"
#include "core/Strings.h"

namespace kvn {

std::vector<TProcessEntry> ListProcesses() {
    std::vector<TProcessEntry> out;
    kv::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return out;
    PROCESSENTRY32W entry{};
    // Process32FirstW needs dwSize set before the first call, or it gives no entries.
    entry.dwSize = sizeof entry;
    for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry))
        out.push_back({entry.th32ProcessID, kv::ExtractFileName(entry.szExeFile)});
    return out;
}

std::vector<TProcessEntry> ProcessesNamed(const std::vector<TProcessEntry>& list, std::wstring_view exeName) {
    std::vector<TProcessEntry> out;
    for (const TProcessEntry& e : list)
        if (e.exeName == exeName) out.push_back(e);
    return out;
}

} // namespace kvn
