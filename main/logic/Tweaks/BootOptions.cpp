/*
 * Reads the boot settings from the Options section of an INI file and writes back only the keys
 * whose setting differs from what was read. ReadBootOptions fills a TBootOptions and
 * WriteBootOptions compares two of them, so `read` must be the earlier result for the same file if
 * unchanged keys are to stay untouched.
 */
#include "logic/Tweaks/BootOptions.h"

#include <climits>
#include <utility>
#include <vector>

#include "logic/Settings.h"

namespace kvn::tweaks {

namespace {
constexpr wchar_t kOptions[] = L"Options";

bool Flag(const std::wstring& path, const wchar_t* key) { return ReadIniInteger(path, kOptions, key, 0) != 0; }
int Number(const std::wstring& path, const wchar_t* key, int fallback) {
    // A value outside int's range is treated like a missing key, and the fallback is returned.
    long long v = ReadIniInteger(path, kOptions, key, fallback);
    return (v < INT_MIN || v > INT_MAX) ? fallback : static_cast<int>(v);
}
const wchar_t* FlagText(bool v) { return v ? L"1" : L"0"; }
} // namespace

TBootOptions ReadBootOptions(const std::wstring& path) {
    TBootOptions o;
    // BootSafe wins over BootGUI, and with neither set the mode is Dos.
    o.mode = Flag(path, L"BootSafe") ? TBootMode::Safe : Flag(path, L"BootGUI") ? TBootMode::Normal : TBootMode::Dos;
    o.warn = Flag(path, L"BootWarn");
    o.logo = Flag(path, L"Logo");
    o.keys = Flag(path, L"BootKeys");
    o.menu = Flag(path, L"BootMenu");
    o.delay = Number(path, L"BootDelay", 2);
    o.menuDelay = Number(path, L"BootMenuDelay", 30);
    return o;
}

bool WriteBootOptions(const std::wstring& path, const TBootOptions& read, const TBootOptions& now, DWORD& error) {
    error = 0;
    std::vector<std::pair<const wchar_t*, std::wstring>> keys;
    if (now.mode != read.mode) {
        keys.emplace_back(L"BootSafe", FlagText(now.mode == TBootMode::Safe));
        // Safe writes only BootSafe=1 and leaves BootGUI as it stands. Normal writes BootSafe=0
        // and BootGUI=1, and Dos writes 0 for both.
        if (now.mode != TBootMode::Safe) keys.emplace_back(L"BootGUI", FlagText(now.mode == TBootMode::Normal));
    }
    if (now.warn != read.warn) keys.emplace_back(L"BootWarn", FlagText(now.warn));
    if (now.logo != read.logo) keys.emplace_back(L"Logo", FlagText(now.logo));
    if (now.keys != read.keys) keys.emplace_back(L"BootKeys", FlagText(now.keys));
    if (now.menu != read.menu) keys.emplace_back(L"BootMenu", FlagText(now.menu));
    if (now.delay != read.delay) keys.emplace_back(L"BootDelay", std::to_wstring(now.delay));
    if (now.menuDelay != read.menuDelay) keys.emplace_back(L"BootMenuDelay", std::to_wstring(now.menuDelay));
    if (keys.empty()) return true;

    const DWORD marks = ::GetFileAttributesW(path.c_str());
    if (marks != INVALID_FILE_ATTRIBUTES && (marks & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(path.c_str(), marks & ~FILE_ATTRIBUTE_READONLY);
    bool ok = true;
    for (const auto& [key, value] : keys) {
        if (!WriteIniString(path, kOptions, key, value)) {
            error = ::GetLastError();
            ok = false;
            break;
        }
    }
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());   // flush the system's cache
    // This runs even after a failed write and even when the file had no read-only mark, so the
    // file always ends read-only. Other marks are kept, and NORMAL is dropped because it may only
    // stand alone.
    const DWORD kept = marks == INVALID_FILE_ATTRIBUTES ? 0 : marks & ~FILE_ATTRIBUTE_NORMAL;
    ::SetFileAttributesW(path.c_str(), kept | FILE_ATTRIBUTE_READONLY);
    // A failed write that left no system error code still reports one.
    if (!ok && error == 0) error = ERROR_WRITE_FAULT;
    return ok;
}

} // namespace kvn::tweaks
