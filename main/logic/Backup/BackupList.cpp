#include "logic/Backup/BackupList.h"

#include <windows.h>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kvn::backup {

bool ListFolderRecursive(const std::wstring& folder, std::vector<std::wstring>& into,
                         const std::function<bool()>& keepGoing) {
    const std::wstring base = kv::AddBackslash(folder);
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileExW((base + L"*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return true;
    do {
        if (keepGoing && !keepGoing()) return false;
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = base + name;
        // A folder link is listed but not followed: it may lead back up the tree.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            if (!ListFolderRecursive(path, into, keepGoing)) return false;
        }
        into.push_back(path);
    } while (::FindNextFileW(find.get(), &fd));
    return true;
}

std::vector<std::wstring> BuildBackupList(const std::vector<TSelection>& rows, const std::function<bool()>& keepGoing) {
    std::vector<std::wstring> list;
    for (const TSelection& row : rows) {
        if (keepGoing && !keepGoing()) break;
        if (row.kind == TSelectionKind::Folder) {
            if (!ListFolderRecursive(row.path, list, keepGoing)) break;
        } else if (row.kind == TSelectionKind::File) {
            list.push_back(row.path);
        }
    }
    return list;
}

std::wstring DrivePart(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':') return std::wstring(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share
        const size_t server = path.find(L'\\', 2);
        if (server == std::wstring_view::npos) return std::wstring(path);
        const size_t share = path.find(L'\\', server + 1);
        return std::wstring(path.substr(0, share));
    }
    return {};
}

std::wstring DefaultArchiveName(const std::wstring& firstPath) {
    if (firstPath.empty()) return {};
    const std::wstring drive = DrivePart(firstPath);
    if (kv::DirectoryExists(firstPath)) {
        const std::wstring folder = kv::ExcludeTrailingBackslash(firstPath);
        return drive + L"\\" + kv::ExtractFileName(folder) + L".zip";
    }
    return drive + L"\\" + kv::ChangeFileExt(kv::ExtractFileName(firstPath), L".zip");
}

} // namespace kvn::backup
