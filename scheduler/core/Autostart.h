#pragma once
// The autostart value: "System Keelhaven Scheduler" under the current user's
// Run key starts the scheduler with Windows, with "/startup".
#include <string>

namespace kvsched {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutostartValue[] = L"System Keelhaven Scheduler";
// Tests point the program at a scratch key through this variable; only keys
// below kTestKeyRoot are taken.
inline constexpr wchar_t kRunKeyVariable[] = L"KVNSCHED_RUN_KEY";
inline constexpr wchar_t kTestKeyRoot[] = L"Software\\KeelhavenTest\\";

// The Run key below HKEY_CURRENT_USER, or the test key the variable names.
std::wstring AutostartKeyPath();
// A double quote, the program file, a double quote, " /startup".
std::wstring AutostartCommand(const std::wstring& programFile);
// The key is opened, never created. False when it cannot be opened or the
// value cannot be written or deleted (a value already gone counts as deleted).
bool WriteAutostart(const std::wstring& keyPath, const std::wstring& programFile);
bool DeleteAutostart(const std::wstring& keyPath);

} // namespace kvsched
