// Folder size and the folder emptier that the privacy and folder cleaners of
// both programs rest on. Neither follows a link (junction or symbolic link)
// out of the folder: what the link points at is never counted nor deleted.
#include "core/Functions.h"

#include <shlobj.h>

#include <cwctype>

#include "core/AppDir.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kv {
namespace {

// True only for the entries "." and "..", which every folder search lists and which must never be
// descended into or removed.
bool IsDots(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsLink(const WIN32_FIND_DATAW& fd) { return (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// A folder that cannot be searched, missing or denied, adds nothing and is not reported; each file
// found adds its size and one to the counters.
void AddFolderSize(const std::wstring& dir, bool recursive, uint64_t& bytes, uint64_t& files) {
    WIN32_FIND_DATAW fd;
    FindHandle h(::FindFirstFileW((dir + L"\\*.*").c_str(), &fd));
    if (!h) return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            bytes += (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            ++files;
        } else if (recursive && !IsDots(fd.cFileName) && !IsLink(fd)) {
            AddFolderSize(dir + L"\\" + fd.cFileName, true, bytes, files);
        }
    } while (::FindNextFileW(h.get(), &fd));
}

// Returns how many files it met, nested ones included, whether each delete worked or not;
// subfolders are removed only once empty, and dir itself only with deleteFolderToo.
int EmptyFolder(const std::wstring& dir, bool deleteFolderToo, bool recursive) {
    int count = 0;
    {
        WIN32_FIND_DATAW fd;
        FindHandle h(::FindFirstFileW((dir + L"\\*.*").c_str(), &fd));
        if (h) {
            do {
                const std::wstring full = dir + L"\\" + fd.cFileName;
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    // A read-only file cannot be deleted, so the flag is cleared by writing back
                    // its other kept attributes; FILE_ATTRIBUTE_NORMAL is used when none remain,
                    // since it is only valid alone.
                    if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
                        DWORD keep = fd.dwFileAttributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY |
                                                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE);
                        ::SetFileAttributesW(full.c_str(), keep ? keep : FILE_ATTRIBUTE_NORMAL);
                    }
                    ::DeleteFileW(full.c_str());   // a link to a file goes, its target stays
                    ++count;
                } else if (!IsDots(fd.cFileName)) {
                    // Nested calls never remove the folder they emptied; the next line removes it
                    // here, after its contents.
                    if (recursive && !IsLink(fd)) count += EmptyFolder(full, false, true);
                    // Only an empty folder goes; a link goes without its target.
                    ::RemoveDirectoryW(full.c_str());
                }
            } while (::FindNextFileW(h.get(), &fd));
        }
    }
    if (deleteFolderToo) ::RemoveDirectoryW(dir.c_str());
    return count;
}

// --- Folders that are never emptied ----------------------------------------------

std::wstring TrimLongPrefix(std::wstring path) {
    // "\\?\UNC\srv\share" keeps "\srv\share" from index 7 on and gets one backslash back as
    // "\\srv\share"; "\\?\C:\x" becomes "C:\x".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

std::wstring StripTrailingBackslashes(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

bool SamePath(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

} // namespace

// "C:\Temp" and "\\srv\share" pass; "C:Temp", "\Temp", "\\?\C:\x" and "\\.\pipe" do not.
bool IsFullPath(const std::wstring& path) {
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\') return true;
    return path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.' &&
           path[2] != L'\\';
}

bool IsRootFolder(const std::wstring& path) {
    if (path.size() <= 2) return true;
    if (path.rfind(L"\\\\", 0) != 0) return false;
    // For "\\srv\share\dir" the search finds the backslash after "srv" and one more after "share",
    // so it is no root; "\\srv\share" and "\\srv" have none after that and are roots.
    size_t server = path.find(L'\\', 2);
    return server == std::wstring::npos || path.find(L'\\', server + 1) == std::wstring::npos;
}

std::vector<std::wstring> FolderPathForms(const std::wstring& path, bool& unresolved) {
    std::vector<std::wstring> forms;
    unresolved = false;
    // Asked with no buffer, the call returns the length needed including the terminating zero; the
    // second call returns it without, so a result as large as the buffer means the path changed
    // between calls.
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return forms;
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return forms;
    full.resize(n);
    // Expands short 8.3 names so both spellings compare equal; for a path that does not exist the
    // call fails and the full path is kept.
    if (DWORD m = ::GetLongPathNameW(full.c_str(), nullptr, 0); m != 0) {
        std::wstring longer(m, L'\0');
        m = ::GetLongPathNameW(full.c_str(), longer.data(), m);
        if (m != 0 && m < longer.size()) full.assign(longer.data(), m);
    }
    forms.push_back(StripTrailingBackslashes(TrimLongPrefix(full)));

    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return forms;
    UniqueHandle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring final(32768, L'\0');
    DWORD f = h ? ::GetFinalPathNameByHandleW(h.get(), final.data(), static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
                : 0;
    // A failed open or lookup, or a result that did not fit, marks the existing folder unresolved,
    // so a caller can refuse it instead of judging it by its name alone.
    if (f == 0 || f >= final.size()) {
        unresolved = true;
        return forms;
    }
    final.resize(f);
    // Such a path normally carries the "\\?\" prefix, which TrimLongPrefix removes so both forms
    // compare alike.
    forms.push_back(StripTrailingBackslashes(TrimLongPrefix(final)));
    return forms;
}

bool FolderEqualOrContains(const std::wstring& outer, const std::wstring& inner) {
    // The boundary check stops a prefix ending mid-name: "C:\Win" does not contain "C:\Windows",
    // as the character after it is "d", not a backslash.
    if (inner.size() < outer.size() || !SamePath(outer, std::wstring_view(inner).substr(0, outer.size())))
        return false;
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

namespace {

std::vector<std::wstring> ProtectedFolders() {
    std::vector<std::wstring> list{GetWindowsDirectoryPath(), GetSpecialFolderPath(CSIDL_PROFILE), AppDir()};
    wchar_t buf[MAX_PATH];
    UINT n = ::GetSystemDirectoryW(buf, MAX_PATH);
    // A length of MAX_PATH or more is the size the call needed, not a copied path, so that folder
    // is left out.
    if (n > 0 && n < MAX_PATH) list.emplace_back(buf, n);
    n = ::GetSystemWow64DirectoryW(buf, MAX_PATH);
    if (n > 0 && n < MAX_PATH) list.emplace_back(buf, n);
    n = ::GetEnvironmentVariableW(L"USERPROFILE", buf, MAX_PATH);
    if (n > 0 && n < MAX_PATH) list.emplace_back(buf, n);
    return list;
}

// The folder's full path when it may be emptied, else an empty text.
std::wstring FolderToEmpty(const std::wstring& folder) {
    const std::wstring text = StripTrailingBackslashes(Trim(folder));
    if (text.empty() || !IsFullPath(IncludeBackslash(text)) || IsRootFolder(text)) return {};
    bool unresolved = false;
    const auto targets = FolderPathForms(text + L"\\", unresolved);
    if (targets.empty() || unresolved) return {};
    std::vector<std::wstring> guarded;
    for (const auto& path : ProtectedFolders()) {
        if (path.empty()) continue;
        bool ignored = false;
        for (auto& form : FolderPathForms(path, ignored)) guarded.push_back(std::move(form));
    }
    // Every form is checked, so a link leading to a root, a protected folder or one of its parents
    // is refused even when its own path looks harmless; the full long path is what gets emptied.
    for (const auto& target : targets) {
        if (IsRootFolder(target)) return {};
        for (const auto& g : guarded)
            if (FolderEqualOrContains(target, g)) return {};
    }
    return targets.front();
}

} // namespace

void GetFolderSize(const std::wstring& folder, bool recursive, uint64_t& bytes, uint64_t& files) {
    // An empty path would turn into the search "\*.*", the root of the current drive.
    if (folder.empty()) return;
    AddFolderSize(ExcludeTrailingBackslash(folder), recursive, bytes, files);
}

int DeleteFolderContents(const std::wstring& folder, bool deleteFolderToo, bool recursive) {
    const std::wstring dir = FolderToEmpty(folder);
    return dir.empty() ? 0 : EmptyFolder(dir, deleteFolderToo, recursive);
}

} // namespace kv
