/*
 * Builds the activity report. WriteActivityReport reads the template with ReadTextFile, turns its
 * line breaks into CR LF, fills its "%s" places with the values ReportValues makes from the
 * statistics, and writes the result as UTF-8 with its mark, beside copies of the pictures. Every
 * value is escaped before filling, and FillTemplate searches only the template, so text inside a
 * value is never taken for a place. SaveReportCopy copies the report that WriteActivityReport
 * wrote, so it needs that call to have succeeded first.
 */
#include "logic/Report/ActivityReport.h"

#include <string>

#include "core/Functions.h"
#include "core/GetFileInfo.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/WindowSetup.h"

namespace kvn::report {

namespace {

std::wstring Number(std::int64_t value) { return std::to_wstring(value); }

// Line breaks as the report is written: CR LF everywhere.
std::wstring WithCrLf(std::wstring_view text) {
    std::wstring out;
    // One extra character per 32 is only a guess for the added CRs; a longer result just grows the
    // string.
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            // A CR LF pair is kept as one break by skipping its LF, and a lone CR or lone LF each
            // become CR LF: "a\r\nb\nc\r" gives "a\r\nb\r\nc\r\n".
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            out += L"\r\n";
        } else if (text[i] == L'\n') {
            out += L"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

bool WriteAll(const std::wstring& path, const std::string& bytes, DWORD& error) {
    // CREATE_ALWAYS makes the file or empties an old one, and share mode 0 keeps others from
    // opening it during the write.
    kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = ::GetLastError();
        return false;
    }
    DWORD written = 0;
    // All bytes go in one call; fewer written than asked counts as a failure.
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        error = ::GetLastError();
        return false;
    }
    return true;
}

// Both folders must end with a backslash, since the names are appended directly. A picture that
// cannot be copied is skipped, an old copy is overwritten, and the count returned runs from 0 to
// the number of pictures.
int CopyPictures(const std::wstring& from, const std::wstring& to) {
    int copied = 0;
    for (const wchar_t* name : kReportPictures)
        if (::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE)) ++copied;
    return copied;
}

} // namespace

std::wstring HtmlEscape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    // Each character is looked at once, so the '&' of an added reference is never escaped again:
    // "a<b" gives "a&lt;b".
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring DateTimeText(const SYSTEMTIME& time) {
    wchar_t date[128] = {}, clock[128] = {};
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 128);
    ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 128);
    return std::wstring(date) + L" " + clock;
}

// The count is 1 date, then for each of the two totals kReportedSlots pairs plus the sum pair,
// then 1 log; with 5 slots that is 1 + 2 × 12 + 1 = 26, one per place.
std::vector<std::wstring> ReportValues(const TStatistics& statistics, const std::wstring& dateText,
                                       const TSizeText& sizeText) {
    // An empty sizeText falls back to FormatFileSize64, so a caller can pass its own size text.
    const TSizeText size = sizeText ? sizeText : TSizeText([](std::int64_t b) { return kv::FormatFileSize64(b); });
    std::vector<std::wstring> values;
    values.push_back(HtmlEscape(dateText));
    // Run() comes before Total(), the order of their places in the template.
    for (const TStatisticsTotals* counts : {&statistics.Run(), &statistics.Total()}) {
        std::int64_t items = 0, bytes = 0;
        for (int i = 0; i < kReportedSlots; ++i) {
            values.push_back(HtmlEscape(Number(counts->items[i])));
            values.push_back(HtmlEscape(size(counts->bytes[i])));
            items += counts->items[i];
            bytes += counts->bytes[i];
        }
        values.push_back(HtmlEscape(Number(items)));
        values.push_back(HtmlEscape(size(bytes)));
    }
    std::wstring log;
    // The whole log is one value; its lines are escaped first so the "<br>" added here stays a
    // tag.
    for (const std::wstring& line : statistics.Log()) log += HtmlEscape(line) + L"<br>\r\n";
    values.push_back(std::move(log));
    return values;
}

std::wstring FillTemplate(std::wstring_view html, std::span<const std::wstring> values) {
    std::wstring out;
    out.reserve(html.size() + 4096);
    size_t next = 0, from = 0;
    for (;;) {
        // The search restarts just past the last place, never inside an inserted value: values
        // {"%s", "x"} on "a%sb%sc" give "a%sbxc".
        const size_t place = html.find(L"%s", from);
        if (place == std::wstring_view::npos) break;
        out.append(html.substr(from, place - from));
        if (next < values.size()) out += values[next++];
        else out += L"%s";
        from = place + 2;
    }
    out.append(html.substr(from));
    return out;
}

bool ReadTextFile(const std::wstring& path, std::wstring& text) {
    kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // A file that cannot be opened or sized is refused, and so is one over 64 MiB (64 << 20
    // bytes).
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > (64 << 20)) return false;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and goes on as empty UTF-8 text.
    if (!bytes.empty() && (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return false;
    // The UTF-16 little-endian mark FF FE: the rest is taken as wchar_t units, and an odd last
    // byte is dropped by the halving.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        return true;
    }
    std::string_view utf8 = bytes;
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    text = kv::Utf8ToWide(utf8);
    return true;
}

TReportOutcome WriteActivityReport(const std::wstring& programFolder, const TStatistics& statistics,
                                   const SYSTEMTIME& now, const TSizeText& sizeText) {
    TReportOutcome outcome;
    outcome.ReportPath = programFolder + kReportFile;
    std::wstring html;
    // The template is read first, so when it is missing no folder is made and nothing is written.
    if (!ReadTextFile(programFolder + kTemplateFile, html)) {
        outcome.Error = L"Cannot read the report template \"" + programFolder + kTemplateFile + L"\".";
        return outcome;
    }
    const std::vector<std::wstring> values = ReportValues(statistics, DateTimeText(now), sizeText);
    // Only the template goes through WithCrLf; the values keep their own breaks, and the log's are
    // already CR LF.
    const std::wstring report = FillTemplate(WithCrLf(html), values);

    const std::wstring images = programFolder + kReportImages;
    if (!ForceDirectories(images)) {
        outcome.Error = L"Cannot make the folder \"" + images + L"\".";
        return outcome;
    }
    // The pictures are copied before the report is written, and their count stays in the outcome
    // even when the write then fails.
    outcome.PicturesCopied = CopyPictures(programFolder + kTemplateImages, images);
    DWORD error = 0;
    if (!WriteAll(outcome.ReportPath, "\xEF\xBB\xBF" + kv::WideToUtf8(report), error)) {
        outcome.Error = L"Cannot write \"" + outcome.ReportPath + L"\" (" + kv::SystemErrorText(error) + L").";
        return outcome;
    }
    outcome.Written = true;
    return outcome;
}

// The length never changes, one "_" for each other character: "a b:c" gives "a_b_c".
std::wstring MakeSafeFileName(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))) c = L'_';
    return out;
}

TSavedCopy SaveReportCopy(const std::wstring& programFolder, const std::wstring& folder,
                          const std::wstring& dateText) {
    const std::wstring target = kv::ExcludeTrailingBackslash(folder) + L"\\KVN_Report-" + MakeSafeFileName(dateText);
    // ForceDirectories makes the target and its Images folder together.
    if (!ForceDirectories(target + L"\\Images")) {
        // Asked once more on its own, the system says why the folder cannot be made.
        ::CreateDirectoryW(target.c_str(), nullptr);
        return {{}, kv::SystemErrorText(::GetLastError())};
    }
    // Picture failures are not reported; only the report copy decides the result.
    CopyPictures(programFolder + kTemplateImages, target + L"\\Images\\");
    // Copies the report already written to Temp, overwriting a report.htm in the target.
    if (!::CopyFileW((programFolder + kReportFile).c_str(), (target + L"\\report.htm").c_str(), FALSE))
        return {{}, kv::SystemErrorText(::GetLastError())};
    return {target, {}};
}

} // namespace kvn::report
