#include "core/ShellTypes.h"

#include <windows.h>
#include <shellapi.h>

#include "core/Functions.h"
#include "core/GetFileInfo.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kv {

namespace {
// The key a file's type goes by: its extension as written, not folded to one
// case (a shell that knows no class for an extension names the type after
// the extension as written).
std::wstring TypeKey(std::wstring_view path) { return ExtractFileExt(path); }
} // namespace

bool ExtensionHasOwnIcons(std::wstring_view extension) {
    const std::wstring ext = LowerCase(extension);
    // Shells that register no class for them still draw these from the file.
    for (const wchar_t* own : {L".exe", L".lnk", L".ico", L".cur", L".ani", L".scr", L".url"})
        if (ext == own) return true;
    if (ext.empty()) return false;
    const std::wstring type = RegistryDefaultText(HKEY_CLASSES_ROOT, ext.c_str());
    if (type.empty()) return false;
    std::wstring icon = RegistryDefaultText(HKEY_CLASSES_ROOT, (type + L"\\DefaultIcon").c_str());
    std::erase(icon, L'"');
    if (Trim(icon) == L"%1") return true;
    RegKey handler;
    const std::wstring handlerKey = type + L"\\shellex\\IconHandler";
    return ::RegOpenKeyExW(HKEY_CLASSES_ROOT, handlerKey.c_str(), 0, KEY_QUERY_VALUE, handler.put()) == ERROR_SUCCESS;
}

// A file whose look-up fails (it went meanwhile) leaves its extension
// unknown, so the next file of that extension asks again.
const TShellTypes::TType* TShellTypes::Find(const std::wstring& path) {
    std::wstring key = TypeKey(path);
    if (auto it = types_.find(key); it != types_.end()) return &it->second;
    TType type;
    type.icon = GetShellTypeInfo(path, type.name);
    if (type.icon < 0 && type.name.empty()) return nullptr;
    type.ownIcons = ExtensionHasOwnIcons(key);
    return &types_.emplace(std::move(key), std::move(type)).first->second;
}

std::wstring TShellTypes::TypeName(const std::wstring& path) {
    const TType* type = Find(path);
    return type ? type->name : std::wstring();
}

int TShellTypes::Icon(const std::wstring& path) {
    const TType* type = Find(path);
    if (!type) return -1;
    if (!type->ownIcons) return type->icon;
    std::wstring name;
    return GetShellTypeInfo(path, name);
}

int TShellTypes::FolderIcon() {
    if (!folderIcon_) {
        SHFILEINFOW info{};
        const UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES;
        folderIcon_ =
            ::SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags) ? info.iIcon : -1;
    }
    return *folderIcon_;
}

void TShellTypes::Clear() {
    types_.clear();
    folderIcon_.reset();
}

} // namespace kv
