/*
 * Builds fixed-width time texts and finds the first free name of a base in a folder.
 */
#include "logic/FileUtils/TimeStamp.h"

#include <cwchar>

#include "core/Handles.h"

namespace kvn {

std::wstring TimeStampString(const SYSTEMTIME& t) {
    wchar_t text[32];
    // The modulo keeps each field within its width, so the text stays 17 digits long; a year of
    // 12345 would print as "2345".
    std::swprintf(text, 32, L"%04u%02u%02u%02u%02u%02u%03u", t.wYear % 10000u, t.wMonth % 100u, t.wDay % 100u,
                  t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u, t.wMilliseconds % 1000u);
    return text;
}

std::wstring TimeStampString() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return TimeStampString(now);
}

std::wstring FreeNameInFolder(const std::wstring& folder, const std::wstring& base) {
    constexpr int kMaxCounter = 10000;
    kv::ErrorModeGuard quiet;
    for (int n = 0; n <= kMaxCounter; ++n) {
        std::wstring name = n == 0 ? base : base + L"_" + std::to_wstring(n);
        // The name exists, so the next counter is tried.
        if (::GetFileAttributesW((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return name;
        // Any other failure (a dangling link, denied) counts as taken.
    }
    // The base and every name up to "_10000" were taken.
    return {};
}

} // namespace kvn
