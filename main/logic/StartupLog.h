#pragma once
// The start-up log: every status line of the splash window, kept in order
// and written whole to log.txt (ANSI, CRLF) after each line, so the file
// always holds exactly the lines of the current start.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace kvn {

inline constexpr wchar_t kStartupLogFile[] = L"log.txt";

// The system's time separator (":" when the locale gives none).
std::wstring LocaleTimeSeparator();
// "[hh:nn:ss]text": 24-hour clock, two digits each, joined by separator.
std::wstring FormatLogLine(const SYSTEMTIME& time, std::wstring_view text, std::wstring_view separator);

class TStartupLog {
public:
    explicit TStartupLog(std::wstring path) : path_(std::move(path)) {}

    // Adds the line stamped with the current local time and rewrites the
    // file. A file that cannot be written leaves the line kept and gives
    // false: the start goes on without the log.
    bool Add(std::wstring_view text);
    bool AddAt(const SYSTEMTIME& time, std::wstring_view text);

    const std::vector<std::wstring>& Lines() const { return lines_; }
    const std::wstring& Path() const { return path_; }

private:
    bool Save() const;
    std::wstring path_;
    std::vector<std::wstring> lines_;
};

} // namespace kvn
