/*
 * Turns selection rows into the flat list of full paths that a backup holds, and names the
 * archive's default file. BuildBackupList sends each folder row through ListFolderRecursive, which
 * wraps the recursive ListFolder. A stop from keepGoing ends the whole walk at once. A folder that
 * fails to list is recorded in unlisted and the walk goes on past it. The finished list is then
 * cut to one entry per path, each kept where it first appeared. DrivePart works only on the path
 * text, while DefaultArchiveName also asks the disk whether the first path is a folder.
 */
#include "logic/Backup/BackupList.h"

#include <windows.h>

#include <unordered_set>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Backup/ZipHandle.h"
#include "logic/Scans/ScanPaths.h"

namespace kvn::backup {

namespace {

// Whole means read to its end, NotListed means opening or reading failed (recorded in unlisted),
// and Stopped means keepGoing answered false, which is passed straight up the recursion.
enum class TListed { Whole, NotListed, Stopped };

TListed ListFolder(const std::wstring& folder, std::vector<std::wstring>& into, const std::function<bool()>& keepGoing,
                   std::vector<TLeftOut>* unlisted) {
    // base always ends in a backslash, so base + L"*" and base + name work whether or not folder
    // had one.
    const std::wstring base = kv::AddBackslash(folder);
    const auto notListed = [&](DWORD error) {
        if (unlisted) unlisted->push_back({kv::ExcludeTrailingBackslash(folder), SystemErrorText(error)});
        return TListed::NotListed;
    };
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileExW((base + L"*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const DWORD error = ::GetLastError();
        // A folder with no entries at all (not even "."): listed, and empty.
        return error == ERROR_FILE_NOT_FOUND ? TListed::Whole : notListed(error);
    }
    // do-while, because FindFirstFileExW has already put the first entry in fd.
    do {
        if (keepGoing && !keepGoing()) return TListed::Stopped;
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = base + name;
        // A folder link is listed but not followed: it may lead back up the tree.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // The subfolder's contents are pushed first, and its own path is pushed after it
            // returns. One that failed is skipped by continue, so it never appears as an empty
            // folder, though entries found before the failure stay in into.
            const TListed sub = ListFolder(path, into, keepGoing, unlisted);
            if (sub == TListed::Stopped) return sub;
            if (sub == TListed::NotListed) continue;
        }
        into.push_back(path);
    } while (::FindNextFileW(find.get(), &fd));
    // FindNextFileW has failed here, and only ERROR_NO_MORE_FILES means a normal end; any other
    // code marks this folder as not listed.
    const DWORD error = ::GetLastError();
    return error == ERROR_NO_MORE_FILES ? TListed::Whole : notListed(error);
}

} // namespace

bool ListFolderRecursive(const std::wstring& folder, std::vector<std::wstring>& into,
                         const std::function<bool()>& keepGoing, std::vector<TLeftOut>* unlisted) {
    // NotListed still counts as going on; only a stop answers false.
    return ListFolder(folder, into, keepGoing, unlisted) != TListed::Stopped;
}

std::vector<std::wstring> BuildBackupList(const std::vector<TSelection>& rows, const std::function<bool()>& keepGoing,
                                          std::vector<TLeftOut>* unlisted) {
    std::vector<std::wstring> list;
    for (const TSelection& row : rows) {
        // A stop between rows leaves the list holding only the rows done so far.
        if (keepGoing && !keepGoing()) break;
        if (row.kind == TSelectionKind::Folder) {
            if (!ListFolderRecursive(row.path, list, keepGoing, unlisted)) break;
        } else if (row.kind == TSelectionKind::File) {
            list.push_back(row.path);
        }
    }
    // A selection may name a path twice (a folder added twice, a file inside
    // a chosen folder): the archive and its counts hold each path once.
    std::unordered_set<std::wstring> seen;
    std::erase_if(list, [&seen](const std::wstring& path) {
        // The key is taken without a trailing backslash, so "C:\Data\" and "C:\Data" collide.
        // insert fails only for later occurrences, so erase_if keeps the first.
        return !seen.insert(ScanPathKey(kv::ExcludeTrailingBackslash(path))).second;
    });
    return list;
}

std::wstring DrivePart(std::wstring_view path) {
    // "C:\Docs\a.txt" gives "C:".
    if (path.size() >= 2 && path[1] == L':') return std::wstring(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share
        const size_t server = path.find(L'\\', 2);
        // "\\server" with no further backslash: the whole path is the drive part.
        if (server == std::wstring_view::npos) return std::wstring(path);
        const size_t share = path.find(L'\\', server + 1);
        // With no backslash after the share, substr(0, npos) keeps the whole path;
        // "\\srv\share\dir" gives "\\srv\share".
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
    // A path with no drive gives a name at the root of no drive, e.g. "report.doc" becomes
    // "\report.zip".
    return drive + L"\\" + kv::ChangeFileExt(kv::ExtractFileName(firstPath), L".zip");
}

} // namespace kvn::backup
