/*
 * Reads and writes registry string values for the window tests and removes what they plant. A Run
 * value deletes itself when destroyed. An uninstall key writes its DisplayName and UninstallString
 * under HKEY_LOCAL_MACHINE when constructed and deletes its whole subtree when destroyed. Path
 * joins the uninstall root and the key name, so construction and cleanup address the same subkey.
 */
#include "PlantedEntries.h"

#include "core/Handles.h"

namespace kvntest {

std::wstring ReadRegText(HKEY root, const std::wstring& key, const std::wstring& name) {
    wchar_t buf[1024] = {};
    DWORD bytes = sizeof buf;
    // RRF_NOEXPAND returns an expandable string as stored, with its %...% parts unexpanded.
    if (::RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       buf, &bytes) != ERROR_SUCCESS)
        return L"<none>";
    return buf;
}

bool WriteRegText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    kv::RegKey k;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The byte count includes the terminating null.
    return ::RegSetValueExW(k.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

PlantedRunValue::~PlantedRunValue() { ::RegDeleteKeyValueW(root, kRunKey, name.c_str()); }

PlantedUninstallKey::PlantedUninstallKey(std::wstring keyName, const std::wstring& displayName,
                                         const std::wstring& command)
    : key(std::move(keyName)) {
    // Neither write reports a failure; the constructor goes on regardless.
    WriteRegText(HKEY_LOCAL_MACHINE, Path(), L"DisplayName", displayName);
    WriteRegText(HKEY_LOCAL_MACHINE, Path(), L"UninstallString", command);
}

// RegDeleteTreeW removes the key together with all its values and subkeys.
PlantedUninstallKey::~PlantedUninstallKey() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Path().c_str()); }

std::wstring PlantedUninstallKey::Path() const { return std::wstring(kUninstallKey) + L"\\" + key; }

} // namespace kvntest
