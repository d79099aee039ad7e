#pragma once
// The Windows version as the system reports it, and the flags that gate the
// system tweaks, the defragment button and the mail link's body text.
#include <windows.h>

#include <string_view>

namespace kvn {

struct TWindowsVersion {
    DWORD platform = VER_PLATFORM_WIN32_NT;   // VER_PLATFORM_WIN32_WINDOWS for 95, 98 and Me
    DWORD major = 0, minor = 0, build = 0;
};

// The real version (not the one a compatibility shim reports).
TWindowsVersion CurrentWindowsVersion();

constexpr bool IsWin9x(const TWindowsVersion& v) { return v.platform == VER_PLATFORM_WIN32_WINDOWS; }
constexpr bool IsNTPlatform(const TWindowsVersion& v) { return v.platform == VER_PLATFORM_WIN32_NT; }
constexpr bool IsWindows2000(const TWindowsVersion& v) { return IsNTPlatform(v) && v.major == 5 && v.minor == 0; }
constexpr bool IsWindowsXP(const TWindowsVersion& v) { return IsNTPlatform(v) && v.major == 5 && v.minor == 1; }

// 1 Windows 95; 2 Windows 98 or Me; 3 NT 4 or older; 4 NT family with major
// version 5 (2000, XP); 0 anything later.
int GetWindowsFamily(const TWindowsVersion& v);

// What the defragment button opens: "dfrg.msc" on XP, "defrag.exe" elsewhere.
std::wstring_view DefragmentTarget(const TWindowsVersion& v);

} // namespace kvn
