#pragma once
// The activity report: the template "Data\Template\Report.htm" of the
// program folder, its 26 places "%s" filled with the statistics and the
// activity log, written to "Temp\Report.htm" beside copies of its pictures.
// Every value is HTML-escaped, and the template is cut once at its places, so
// a "%s" inside a value never moves the values after it.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/Report/Statistics.h"

namespace kvn::report {

inline constexpr int kReportPlaces = 26;
inline constexpr wchar_t kTemplateFile[] = L"Data\\Template\\Report.htm";
inline constexpr wchar_t kTemplateImages[] = L"Data\\Template\\Images\\";
inline constexpr wchar_t kReportFile[] = L"Temp\\Report.htm";
inline constexpr wchar_t kReportImages[] = L"Temp\\Images\\";
inline constexpr std::array<const wchar_t*, 6> kReportPictures = {
    L"duplicate.jpg", L"list.jpg", L"old.jpg", L"search.jpg", L"tools.jpg", L"junk.jpg"};

// & < > " ' as character references.
std::wstring HtmlEscape(std::wstring_view text);

// The system's date-time text: short date, a blank, the time.
std::wstring DateTimeText(const SYSTEMTIME& time);

using TSizeText = std::function<std::wstring(std::int64_t bytes)>;
// The 26 values as HTML, in place order: the date; items and size of slots 1
// to 5 for this run, then their sums; the same for all time; the log lines,
// each followed by "<br>" and a line break. Sizes read as sizeText gives them
// (FormatFileSize64 when none is given).
std::vector<std::wstring> ReportValues(const TStatistics& statistics, const std::wstring& dateText,
                                       const TSizeText& sizeText = {});

// The template with its places filled in order. A template with fewer places
// drops the values left over; extra places stay "%s".
std::wstring FillTemplate(std::wstring_view html, std::span<const std::wstring> values);

struct TReportOutcome {
    bool Written = false;
    std::wstring Error;        // why not
    std::wstring ReportPath;   // program folder + "Temp\Report.htm"
    int PicturesCopied = 0;    // missing pictures are not an error
};

// Reads the template (UTF-8), fills it and writes the report (UTF-8 with its
// mark) with the pictures beside it. programFolder ends with a backslash.
TReportOutcome WriteActivityReport(const std::wstring& programFolder, const TStatistics& statistics,
                                   const SYSTEMTIME& now, const TSizeText& sizeText = {});

// Every character but 0-9, A-Z and a-z becomes "_"; the length stays.
std::wstring MakeSafeFileName(std::wstring_view text);

// The viewer's Save: folder + "\KVN_Report-" + MakeSafeFileName(dateText),
// holding "report.htm" and "Images" with the pictures (a picture that cannot
// be copied is left out). Folder is that folder once the report is there;
// otherwise it is empty and Error says why.
struct TSavedCopy {
    std::wstring Folder;
    std::wstring Error;
};
TSavedCopy SaveReportCopy(const std::wstring& programFolder, const std::wstring& folder,
                          const std::wstring& dateText);

// The text of a file: UTF-8 (with or without its mark) or UTF-16 with its
// mark. False when it cannot be read.
bool ReadTextFile(const std::wstring& path, std::wstring& text);

} // namespace kvn::report
