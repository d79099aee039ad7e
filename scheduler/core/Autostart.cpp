/*
 * Reads and writes the autostart value below HKEY_CURRENT_USER. AutostartKeyPath chooses the key,
 * which is normally the Run key. WriteAutostart and DeleteAutostart take that path and open the
 * key only to set values.
 */
#include "scheduler/core/Autostart.h"

#include <windows.h>

#include "core/Handles.h"

namespace kvsched {

std::wstring AutostartKeyPath() {
    wchar_t buf[512] = {};
    DWORD n = ::GetEnvironmentVariableW(kRunKeyVariable, buf, 512);
    // A result of 0 means the variable is unset or empty, and 512 or more means it did not fit the
    // buffer; either way the Run key is used.
    if (n > 0 && n < 512) {
        std::wstring key(buf, n);
        const std::wstring root = kTestKeyRoot;
        // The variable's key is taken only when it lies strictly below the test root and contains
        // no "..". This stops it from naming the root itself or climbing out of it.
        if (key.size() > root.size() && key.compare(0, root.size(), root) == 0 &&
            key.find(L"..") == std::wstring::npos)
            return key;
    }
    return kRunKey;
}

std::wstring AutostartCommand(const std::wstring& programFile) { return L"\"" + programFile + L"\" /startup"; }

bool WriteAutostart(const std::wstring& keyPath, const std::wstring& programFile) {
    kv::RegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
        return false;
    const std::wstring text = AutostartCommand(programFile);
    // The size counts the terminating null, so a 10-character command takes 22 bytes.
    return ::RegSetValueExW(key.get(), kAutostartValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool DeleteAutostart(const std::wstring& keyPath) {
    kv::RegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
        return false;
    LSTATUS r = ::RegDeleteValueW(key.get(), kAutostartValue);
    // A value that is already absent counts as deleted.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

} // namespace kvsched
