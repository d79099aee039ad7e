#include "core/TreeSearchEngine.h"

#include <cwchar>

#include "core/Handles.h"

namespace kv {

namespace {
bool IsDots(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}
} // namespace

void TTreeSearchEngine::Search(const std::wstring& Folder, TreeRow ParentItem, bool Recursive) {
    if (walking_) return;   // re-entrant call from a message handled during a walk
    FlagScope walking(walking_);   // cleared however the walk ends
    Stop = false;
    Walk(Folder, ParentItem, Recursive);
}

void TTreeSearchEngine::Walk(const std::wstring& FolderText, TreeRow Item, bool Recursive) {
    if (ProcessMessages) ProcessMessages();
    if (Stop || FolderText.empty()) return;
    std::wstring Folder = FolderText;
    if (Folder.back() != L'\\') Folder += L'\\';

    // A pattern that does not fit the buffer makes the folder one that cannot
    // be opened: nothing listed, the caller's walk goes on.
    constexpr size_t kMaxPattern = sizeof(pattern_) / sizeof(pattern_[0]) - 1;
    if (Folder.size() + 3 > kMaxPattern) {
        if (OnFolderNotListed) OnFolderNotListed(Folder, ERROR_FILENAME_EXCED_RANGE);
        return;
    }
    std::wmemcpy(pattern_, Folder.data(), Folder.size());
    std::wmemcpy(pattern_ + Folder.size(), L"*.*", 4);

    WIN32_FIND_DATAW fd;
    FindHandle listing(::FindFirstFileExW(pattern_, FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                          FIND_FIRST_EX_LARGE_FETCH));
    if (!listing) {
        // No entry at all (not even "."): an empty folder, listed.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && OnFolderNotListed) OnFolderNotListed(Folder, error);
        return;
    }

    std::wstring name;   // reused for every entry of this level
    bool more = true;
    for (; more && !Stop; more = ::FindNextFileW(listing.get(), &fd)) {
        if (IsDots(fd.cFileName)) continue;
        name.assign(fd.cFileName);
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (OnFileFound) OnFileFound(Folder, name, Item, fd);
            continue;
        }
        if (!Recursive || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;

        if (OnEnterDirectory) OnEnterDirectory(Item, Folder, name, fd);
        Walk(Folder + name, Item, Recursive);   // on its own copy of Item
        if (Stop) return;
        if (OnLeaveDirectory) OnLeaveDirectory(Folder, name + L'\\', Item, fd);
        if (Item && ParentOf) {
            if (TreeRow parent = ParentOf(Item)) Item = parent;
        }
    }
    if (!more && !Stop) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_NO_MORE_FILES && OnFolderNotListed) OnFolderNotListed(Folder, error);
    }
}

} // namespace kv
