#pragma once
// Entries the window tests plant in the throw-away prefix's own Run and
// uninstall keys and Startup folder: named "KeelhavenTest...", removed
// when the object goes.
#include <windows.h>

#include <string>

namespace kvntest {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The text of a value, or "<none>".
std::wstring ReadRegText(HKEY root, const std::wstring& key, const std::wstring& name);
bool WriteRegText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text);

struct PlantedRunValue {
    HKEY root;
    std::wstring name;
    ~PlantedRunValue();
};
// A program in the machine's uninstall key.
struct PlantedUninstallKey {
    std::wstring key;
    PlantedUninstallKey(std::wstring keyName, const std::wstring& displayName, const std::wstring& command);
    ~PlantedUninstallKey();
    std::wstring Path() const;
};
// A shortcut file (of the user's Startup folder, say).
struct PlantedFile {
    std::wstring path;
    ~PlantedFile() { ::DeleteFileW(path.c_str()); }
};

} // namespace kvntest
