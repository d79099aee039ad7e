/*
 * Finds empty folders under a root without recursion, using one open directory listing per level
 * held on a stack. Each subfolder is tested with IsFolderEmpty: an empty one is recorded and not
 * entered, while a non-empty one is opened as a new level. A folder that holds only empty folders
 * is therefore not reported itself. Hidden, system and reparse-point folders are passed over.
 */
#include "logic/FileUtils/EmptyFolders.h"

#include <windows.h>

#include "core/Handles.h"

namespace kvn {

namespace {
bool IsDots(const wchar_t* n) { return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)); }

kv::FindHandle OpenListing(const std::wstring& folderWithBackslash, WIN32_FIND_DATAW& fd, bool foldersOnly) {
    // FindExSearchLimitToDirectories is only a hint that some file systems ignore, so
    // FindEmptyFolders still checks the directory attribute.
    return kv::FindHandle(::FindFirstFileExW((folderWithBackslash + L"*").c_str(), FindExInfoBasic, &fd,
                                             foldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch,
                                             nullptr, 0));
}

std::wstring WithBackslash(const std::wstring& folder) {
    return folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
}
} // namespace

bool IsFolderEmpty(const std::wstring& folder) {
    kv::ErrorModeGuard quiet;
    WIN32_FIND_DATAW fd;
    kv::FindHandle listing = OpenListing(WithBackslash(folder), fd, false);
    if (!listing) return false;
    do {
        if (!IsDots(fd.cFileName)) return false;
    } while (::FindNextFileW(listing.get(), &fd));
    // The loop ends only when FindNextFileW fails, and only ERROR_NO_MORE_FILES means the whole
    // listing was read; a listing that cannot be opened also counts as not empty.
    return ::GetLastError() == ERROR_NO_MORE_FILES;
}

bool FindEmptyFolders(const std::wstring& folder, std::vector<std::wstring>& found,
                      const std::function<bool()>& keepGoing) {
    // An empty root finds nothing and counts as finished.
    if (folder.empty()) return true;
    kv::ErrorModeGuard quiet;
    // One open listing per level, walked without recursion: the depth of a
    // tree never runs the stack out.
    struct Level {
        std::wstring folder;   // with backslash
        kv::FindHandle listing;
        WIN32_FIND_DATAW fd;
        bool fresh = true;     // fd holds the first entry, not yet looked at
    };
    std::vector<Level> stack;
    auto open = [&stack](std::wstring f) {
        Level level{std::move(f), {}, {}, true};
        level.listing = OpenListing(level.folder, level.fd, true);
        // A folder that cannot be listed is skipped without an error.
        if (level.listing) stack.push_back(std::move(level));
    };
    open(WithBackslash(folder));
    while (!stack.empty()) {
        Level& top = stack.back();
        // The entry that FindFirstFileExW delivered is looked at before the listing is advanced.
        if (!top.fresh && !::FindNextFileW(top.listing.get(), &top.fd)) {
            stack.pop_back();
            continue;
        }
        top.fresh = false;
        // Stopping leaves found with what was gathered so far.
        if (keepGoing && !keepGoing()) return false;
        const WIN32_FIND_DATAW& fd = top.fd;
        constexpr DWORD kSkipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (fd.dwFileAttributes & kSkipped) ||
            IsDots(fd.cFileName))
            continue;
        std::wstring path = top.folder + fd.cFileName;
        if (IsFolderEmpty(path)) found.push_back(std::move(path));
        else open(path + L'\\');   // may move the stack: `top` is not used after this
    }
    return true;
}

} // namespace kvn
