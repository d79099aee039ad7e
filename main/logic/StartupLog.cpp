/*
 * Builds time-stamped log lines and keeps them in memory, rewriting the whole log file after every
 * addition. Add reads the local clock and hands it to AddAt, which formats the line with the
 * locale's time separator. Save then turns every kept line into ANSI text ending in CRLF and
 * replaces the file with it.
 */
#include "logic/StartupLog.h"

#include <cwchar>

#include "core/Handles.h"
#include "core/Strings.h"

namespace kvn {

namespace {
std::wstring TwoDigits(WORD value) {
    wchar_t buf[8];
    // The modulo keeps any value to two digits, so the eight-character buffer always fits; an hour
    // of 7 prints as "07".
    std::swprintf(buf, 8, L"%02u", static_cast<unsigned>(value % 100));
    return buf;
}
} // namespace

std::wstring LocaleTimeSeparator() {
    wchar_t buf[16] = {};
    // The call counts the terminator in its result, so only a result above 1 means a non-empty
    // separator; a failure (0) or an empty text (1) falls back to a colon.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, buf, 16) > 1) return buf;
    return L":";
}

std::wstring FormatLogLine(const SYSTEMTIME& time, std::wstring_view text, std::wstring_view separator) {
    std::wstring line = L"[";
    line += TwoDigits(time.wHour);
    line += separator;
    line += TwoDigits(time.wMinute);
    line += separator;
    line += TwoDigits(time.wSecond);
    line += L"]";
    line += text;
    return line;
}

bool TStartupLog::Add(std::wstring_view text) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return AddAt(now, text);
}

bool TStartupLog::AddAt(const SYSTEMTIME& time, std::wstring_view text) {
    // The line is stored before saving, so a failed write still keeps it for the next full
    // rewrite.
    lines_.push_back(FormatLogLine(time, text, LocaleTimeSeparator()));
    return Save();
}

bool TStartupLog::Save() const {
    std::string bytes;
    for (const std::wstring& line : lines_) {
        bytes += kv::WideToAnsi(line);
        bytes += "\r\n";
    }
    // CREATE_ALWAYS empties any earlier file, so each save holds only the lines kept in memory. No
    // other handle may share the file while it is open.
    kv::UniqueHandle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // With no lines the file is still created empty and the call succeeds; otherwise success needs
    // every byte written.
    return bytes.empty() ||
           (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
}

} // namespace kvn
