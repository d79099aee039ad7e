// Row data of the folder lists: what the shell shows for a folder, and
// whether it lies on a fixed drive (the file scan skips other folders).
#include "core/Functions.h"

#include <shellapi.h>
#include <shlobj.h>

#include "core/ShellHandles.h"

namespace kv {
namespace {

// "X:\" for a drive path, "\\server\share\" for a network path, else empty.
std::wstring DriveRoot(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2) + L"\\";
    if (path.rfind(L"\\\\", 0) != 0) return {};
    size_t server = path.find(L'\\', 2);
    if (server == std::wstring::npos || server == 2) return {};
    size_t share = path.find(L'\\', server + 1);
    if (share == server + 1) return {};
    return (share == std::wstring::npos ? path : path.substr(0, share)) + L"\\";
}

} // namespace

DirItemInfo MakeDirItem(int32_t id, const std::wstring& path, const std::wstring& caption, uint8_t flag) {
    DirItemInfo out;
    out.item.Id = id;
    out.item.Flag = flag;
    out.item.Path = path;
    SHFILEINFOW sfi{};
    const UINT what = SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    DWORD_PTR ok = 0;
    if (!path.empty()) {
        ok = ::SHGetFileInfoW(path.c_str(), 0, &sfi, sizeof sfi, what);
    } else {
        ITEMIDLIST* raw = nullptr;
        HRESULT hr = ::SHGetSpecialFolderLocation(nullptr, id, &raw);
        UniquePidl pidl(raw);
        if (SUCCEEDED(hr) && pidl) {
            wchar_t buf[MAX_PATH] = {};
            if (::SHGetPathFromIDListW(pidl.get(), buf)) out.item.Path = buf;
            ok = ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl.get()), 0, &sfi, sizeof sfi, what | SHGFI_PIDL);
        }
    }
    if (ok) out.iconIndex = sfi.iIcon;
    out.item.DisplayName = !caption.empty() ? caption : (ok ? std::wstring(sfi.szDisplayName) : std::wstring());
    const std::wstring root = DriveRoot(out.item.Path);
    out.item.NotFixed = root.empty() || ::GetDriveTypeW(root.c_str()) != DRIVE_FIXED;
    return out;
}

} // namespace kv
