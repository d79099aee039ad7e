#pragma once
// The cookie pick list: every "*.txt" cookie file directly in the cookies
// folder with more than three lines, shown by its third line (the host and
// path of its first cookie). Only the first lines of a file are read;
// unreadable and huge files are left out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::privacy {

struct Places;

inline constexpr uint64_t kMaxCookieFile = 1u << 20;   // larger files are no cookie files
inline constexpr size_t kCookieHeadBytes = 16384;      // read from the start of each file

struct CookieFile {
    std::wstring host;   // the third line
    std::wstring path;   // the file
};

// The third line of a file's start when the file has more than three lines
// (line breaks CR LF, LF or CR); empty when it has not.
bool CookieHostLine(std::string_view head, bool wholeFile, std::wstring& host);
std::vector<CookieFile> ListCookieFiles(const std::wstring& cookiesFolder);
std::vector<CookieFile> ListCookieFiles(const Places& places);

} // namespace kvn::privacy
