#pragma once
// Section General of kvsched.ini as the scheduler uses it: whether the
// scheduler is on, whether the tray icon hides with the window, and the
// window handle the main program sends its message to. Close is the main
// program's and is not read here.
#include <windows.h>

#include <string>

namespace kvsched {

// programFolder ends with a backslash.
std::wstring SchedulerSettingsPath(const std::wstring& programFolder);

// Enabled, true when missing or unreadable.
bool ReadSchedulerEnabled(const std::wstring& iniPath);
bool WriteSchedulerEnabled(const std::wstring& iniPath, bool enabled);
// HideTrayIcon, false when missing or unreadable.
bool ReadHideTrayIcon(const std::wstring& iniPath);
// Handle: the window's handle as a 32-bit number, or 0 at the end.
bool WriteWindowHandle(const std::wstring& iniPath, HWND window);

} // namespace kvsched
