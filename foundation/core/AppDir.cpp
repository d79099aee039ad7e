/*
 * Finds the running executable's folder once per process and caches it; the module path is asked
 * for with a buffer that doubles until the whole name fits.
 */
#include "core/AppDir.h"

#include <windows.h>

#include <vector>

namespace {
std::wstring ComputeAppDir() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return L".\\";
        // A result as long as the buffer means the name was cut short, so the buffer doubles and
        // the call repeats. Cutting after the last backslash or colon keeps that separator.
        if (n < buf.size()) {
            std::wstring path(buf.data(), n);
            size_t p = path.find_last_of(L"\\:");
            path.resize(p == std::wstring::npos ? 0 : p + 1);
            if (path.empty() || path.back() != L'\\') path += L'\\';
            return path;
        }
        buf.resize(buf.size() * 2);
    }
}
} // namespace

const std::wstring& AppDir() {
    static const std::wstring dir = ComputeAppDir();
    return dir;
}
