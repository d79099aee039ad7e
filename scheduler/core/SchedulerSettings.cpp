/*
 * Reads and writes keys of section General in the scheduler's ini file through the kvn ini
 * helpers. Flags are read as integers, so any nonzero number is true. A missing value or one
 * ParseIniInteger rejects gives the key's default.
 */
#include "scheduler/core/SchedulerSettings.h"

#include <cstdint>

#include "core/Strings.h"
#include "logic/SchedulerLink.h"
#include "logic/Settings.h"

namespace kvsched {

namespace {
constexpr wchar_t kGeneral[] = L"General";

bool ReadBool(const std::wstring& path, const wchar_t* key, bool fallback) {
    auto v = kvn::ParseIniInteger(kv::Trim(kvn::ReadIniString(path, kGeneral, key, L"")));
    // "2" reads true, "0" false, and an empty value the fallback.
    return v ? *v != 0 : fallback;
}
} // namespace

std::wstring SchedulerSettingsPath(const std::wstring& programFolder) {
    // A plain concatenation, so the folder's trailing backslash is what separates the file name.
    return programFolder + kvn::kSchedulerSettingsFile;
}

bool ReadSchedulerEnabled(const std::wstring& path) { return ReadBool(path, L"Enabled", true); }

bool WriteSchedulerEnabled(const std::wstring& path, bool enabled) {
    return kvn::WriteIniString(path, kGeneral, L"Enabled", enabled ? L"1" : L"0");
}

bool ReadHideTrayIcon(const std::wstring& path) { return ReadBool(path, L"HideTrayIcon", false); }

bool WriteWindowHandle(const std::wstring& path, HWND window) {
    // Window handles carry 32 significant bits; the main program reads them back so.
    const auto value = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window));
    return kvn::WriteIniString(path, kGeneral, L"Handle", std::to_wstring(value));
}

} // namespace kvsched
