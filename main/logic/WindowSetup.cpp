/*
 * Start-up helpers that load a group of pictures until one fails, derive a path's drive and the
 * backups folder from it, and list the folders the program needs and create them with any missing
 * parents.
 */
#include "logic/WindowSetup.h"

#include <windows.h>

#include "core/Strings.h"
#include "logic/UserLists.h"

namespace kvn {

size_t LoadPictureGroup(std::span<const TPictureLoad> group, const std::wstring& folder,
                        const std::function<bool(const TPictureLoad& entry, const std::wstring& path)>& load) {
    size_t loaded = 0;
    for (const TPictureLoad& entry : group) {
        // folder is joined directly to the file name, so it must end in a backslash. The first
        // failed load ends the group: with three entries and the second failing, 1 is returned.
        if (!load(entry, folder + std::wstring(entry.file))) break;
        ++loaded;
    }
    return loaded;
}

std::wstring ExtractFileDrive(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':') return std::wstring(path.substr(0, 2));
    // UNC paths keep "\\server\share": "\\srv\share\dir" gives "\\srv\share", "\\srv\share" gives
    // itself, and "\\srv" or a third leading backslash gives empty text.
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        size_t server = path.find(L'\\', 2);
        if (server == std::wstring_view::npos || server == 2) return {};
        size_t share = path.find(L'\\', server + 1);
        return std::wstring(path.substr(0, share));
    }
    return {};
}

std::wstring BackupsFolder(const std::wstring& programFolder) {
    return ExtractFileDrive(programFolder) + L"\\" + kBackupsFolderName;
}

std::vector<std::wstring> SetupFolders(const std::wstring& programFolder, const std::wstring& windowsFolder) {
    // "Data" and "Temp" are appended directly, so programFolder must end in a backslash.
    std::vector<std::wstring> folders = {programFolder + L"Data", programFolder + L"Temp",
                                         BackupsFolder(programFolder)};
    if (!windowsFolder.empty())
        folders.push_back(std::wstring(1, windowsFolder[0]) + L":\\" + kRecycledFolderName);
    return folders;
}

bool ForceDirectories(const std::wstring& path) {
    std::wstring dir = kv::ExcludeTrailingBackslash(path);
    if (dir.empty()) return false;
    if (kv::DirectoryExists(dir)) return true;
    std::wstring parent = kv::ExcludeTrailingBackslash(kv::ExtractFilePath(dir));
    if (!parent.empty() && parent != dir && !kv::DirectoryExists(parent) && !ForceDirectories(parent))
        return false;
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return kv::DirectoryExists(dir);   // a file of that name does not count
}

size_t CreateFolders(const std::vector<std::wstring>& folders) {
    size_t made = 0;
    for (const std::wstring& f : folders)
        if (ForceDirectories(f)) ++made;
    return made;
}

} // namespace kvn
