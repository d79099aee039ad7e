/*
 * Builds the cookie pick list. ListCookieFiles enumerates the "*.txt" entries of one folder,
 * ReadHead reads at most kCookieHeadBytes from the start of each, and CookieHostLine decides from
 * that head whether the file has a fourth line and, if so, gives its third.
 */
#include "logic/Privacy/CookieList.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Privacy/PrivacySteps.h"

namespace kvn::privacy {
namespace {

// The file's first bytes, or false when it cannot be read or is too large.
bool ReadHead(const std::wstring& path, std::string& head, bool& wholeFile) {
    // The file is opened with write sharing too, so one another process holds open for writing can
    // still be read.
    kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size;
    // Files over kMaxCookieFile are refused before any byte is read.
    if (!file || !::GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) > kMaxCookieFile)
        return false;
    head.assign(static_cast<size_t>(std::min<int64_t>(size.QuadPart, kCookieHeadBytes)), '\0');
    DWORD got = 0;
    if (!head.empty() && !::ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &got, nullptr))
        return false;
    head.resize(got);
    // wholeFile tells CookieHostLine whether the head's end is the file's end. An empty file skips
    // ReadFile and counts as whole.
    wholeFile = static_cast<int64_t>(got) == size.QuadPart;
    return true;
}

} // namespace

bool CookieHostLine(std::string_view head, bool wholeFile, std::wstring& host) {
    size_t pos = 0, lineStart = 0, breaks = 0;
    std::string_view third;
    while (breaks < 3) {
        const size_t at = head.find_first_of("\r\n", pos);
        if (at == std::string_view::npos) return false;
        size_t next = at + 1;
        if (head[at] == '\r') {
            if (next == head.size() && !wholeFile) return false;   // CR LF may be split at the end of the head
            if (next < head.size() && head[next] == '\n') ++next;
        }
        // With "a\r\nb\nhost/\nx", the third line ends at the LF before "x", so host is "host/".
        // Without the "x", a whole file has only three lines and false comes back.
        if (++breaks == 3) third = head.substr(lineStart, at - lineStart);
        lineStart = pos = next;
    }
    // A fourth line: something after the third break, or more of the file.
    if (pos == head.size() && wholeFile) return false;
    host = kv::AnsiToWide(third);
    return true;
}

std::vector<CookieFile> ListCookieFiles(const std::wstring& cookiesFolder) {
    std::vector<CookieFile> list;
    const std::wstring dir = kv::IncludeBackslash(cookiesFolder);
    if (dir.empty()) return list;
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileW((dir + L"*.txt").c_str(), &fd));
    if (!find) return list;
    // One buffer is reused for every file's head.
    std::string head;
    do {
        // Folders matching the pattern and reparse points are skipped.
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        CookieFile cookie{{}, dir + fd.cFileName};
        bool wholeFile = false;
        if (ReadHead(cookie.path, head, wholeFile) && CookieHostLine(head, wholeFile, cookie.host))
            list.push_back(std::move(cookie));
    } while (::FindNextFileW(find.get(), &fd));
    return list;
}

std::vector<CookieFile> ListCookieFiles(const Places& places) { return ListCookieFiles(places.Folder(CSIDL_COOKIES)); }

} // namespace kvn::privacy
