/*
 * Reads the running Windows version and turns it into the values the program checks: a family
 * number and what the defragment button opens. RtlGetVersion from ntdll is tried first and
 * GetVersionExW second.
 */
#include "logic/WindowsVersion.h"

namespace kvn {

TWindowsVersion CurrentWindowsVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(::GetProcAddress(ntdll, "RtlGetVersion"))
                               : nullptr;
    // RtlGetVersion returns zero on success. When it is missing or fails, the struct is reset for
    // GetVersionExW, and if that fails too the result is a default version: NT platform, 0.0.0.
    if (!rtlGetVersion || rtlGetVersion(&info) != 0) {
        info = {};
        info.dwOSVersionInfoSize = sizeof info;
        if (!::GetVersionExW(&info)) return {};
    }
    return {info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

int GetWindowsFamily(const TWindowsVersion& v) {
    // Examples: 9x 4.10 gives 2 and 9x 4.0 gives 1; NT 4.0 gives 3, NT 5.1 gives 4 and NT 6.1
    // gives 0.
    if (IsWin9x(v)) return (v.major > 4 || (v.major == 4 && v.minor > 0)) ? 2 : 1;
    if (v.major <= 4) return 3;
    return v.major == 5 ? 4 : 0;
}

std::wstring_view DefragmentTarget(const TWindowsVersion& v) {
    return IsWindowsXP(v) ? L"dfrg.msc" : L"defrag.exe";
}

} // namespace kvn
