/*
 * Converts between TDateTime values and text. The ISO form is built and read with small
 * fixed-width digit helpers. The regional form is read by splitting the text into number and word
 * tokens and placing day, month and year by their order in the user's short-date pattern. Both
 * parsers end in Encode, so the calendar check is shared, and ParseStoredDateTime tries the ISO
 * reading before the regional one. Calendar parts, short-date output and the local clock go
 * through SYSTEMTIME and the kv date-time helpers.
 */
#include "scheduler/core/DateText.h"

#include <cmath>
#include <cwctype>
#include <vector>

#include "core/Strings.h"

namespace kvsched {

namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::wstring Digits(int value, int width) {
    std::wstring s = std::to_wstring(value);
    // Only pads: a value already wider than width is kept whole, so Digits(7, 2) is "07" and
    // Digits(12345, 4) is "12345".
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), L'0');
    return s;
}

// Reads exactly `count` digits at pos.
bool ReadFixed(std::wstring_view text, size_t& pos, size_t count, int& out) {
    // On failure pos is left where it was; it advances only after all count characters proved to
    // be digits.
    if (pos + count > text.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        wchar_t c = text[pos + i];
        if (c < L'0' || c > L'9') return false;
        v = v * 10 + (c - L'0');
    }
    pos += count;
    out = v;
    return true;
}

bool Expect(std::wstring_view text, size_t& pos, wchar_t c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The parsers check no ranges themselves (beyond the AM/PM hour), so this is where a month 13 or a
// day 30 of February turns into nullopt.
std::optional<TDateTime> Encode(int y, int mo, int d, int h, int mi, int s) {
    TDateTime v = 0;
    if (!kv::TryEncodeDateTime(y, mo, d, h, mi, s, 0, v)) return std::nullopt;
    return v;
}

std::wstring LocaleText(LCTYPE type) {
    wchar_t buf[128] = {};
    int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buf, 128);
    // The returned count includes the terminating null, hence n - 1. A failure (0) or an empty
    // value (1) gives an empty string, which UserDateFormat treats as keep the default.
    return n > 1 ? std::wstring(buf, static_cast<size_t>(n - 1)) : std::wstring();
}

// The words and numbers of a date-time text, in order; everything else
// separates them.
struct Token {
    bool number;
    int value;
    size_t digits;
    std::wstring word;
};
// Digit runs become numbers that keep their digit count, which FullYear needs to tell "24" from
// "2024". Letter runs, with dots allowed after the first letter, become words. Anything else only
// separates, so "29.02.24 10:05 PM" gives the numbers 29, 2, 24, 10, 5 and the word "PM".
bool Tokens(std::wstring_view text, std::vector<Token>& out) {
    for (size_t i = 0; i < text.size();) {
        wchar_t c = text[i];
        size_t start = i;
        if (c >= L'0' && c <= L'9') {
            int v = 0;
            for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
                // The check runs before each digit is added, so five digits pass and a sixth fails
                // the whole text.
                if (i - start >= 5) return false;   // no part of a date-time is that long
                v = v * 10 + (text[i] - L'0');
            }
            out.push_back({true, v, i - start, {}});
        } else if (std::iswalpha(c)) {
            while (i < text.size() && (std::iswalpha(text[i]) || text[i] == L'.')) ++i;
            out.push_back({false, 0, 0, std::wstring(text.substr(start, i - start))});
        } else {
            ++i;
        }
    }
    return true;
}

// Where day, month and year stand in the short-date pattern: 0, 1, 2.
bool DateOrder(const std::wstring& pattern, int& dayAt, int& monthAt, int& yearAt) {
    dayAt = monthAt = yearAt = -1;
    int next = 0;
    bool inQuote = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        wchar_t c = pattern[i];
        if (c == L'\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) continue;
        // Other pattern letters, such as separators or an era, are passed over.
        int* slot = c == L'd' ? &dayAt : c == L'M' ? &monthAt : (c == L'y' ? &yearAt : nullptr);
        if (!slot) continue;
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        // Weekday and month names make no numeric date.
        if ((c == L'd' || c == L'M') && run > 2) return false;
        if (*slot < 0) *slot = next++;
        // Skips the rest of the run, so "yyyy" counts as one field.
        i += run - 1;
    }
    return dayAt >= 0 && monthAt >= 0 && yearAt >= 0;
}

int FullYear(int y, size_t digits) {
    // Three or more digits are taken as written, so "024" is the year 24.
    if (digits > 2) return y;
    // 49 becomes 2049 and 50 becomes 1950.
    return y < 50 ? 2000 + y : 1900 + y;
}

} // namespace

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

std::optional<TDateParts> DateParts(TDateTime value) {
    SYSTEMTIME st{};
    if (!kv::DateTimeToSystemTime(value, st)) return std::nullopt;
    TDateParts p{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wDayOfWeek, 0};
    // The date alone is encoded at midnight, so the value is a whole day count.
    p.dayNumber = static_cast<long long>(kv::EncodeDateTime(st.wYear, st.wMonth, st.wDay));
    return p;
}

std::wstring FormatIsoDateTime(TDateTime value) {
    SYSTEMTIME st{};
    if (!kv::DateTimeToSystemTime(value, st)) return {};
    std::wstring s = Digits(st.wYear, 4) + L"-" + Digits(st.wMonth, 2) + L"-" + Digits(st.wDay, 2);
    // The time is dropped only when hour, minute and second are all zero; milliseconds are never
    // written.
    if (st.wHour || st.wMinute || st.wSecond)
        s += L" " + Digits(st.wHour, 2) + L":" + Digits(st.wMinute, 2) + L":" + Digits(st.wSecond, 2);
    return s;
}

std::optional<TDateTime> ParseIsoDateTime(std::wstring_view text) {
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadFixed(text, pos, 4, y) || !Expect(text, pos, L'-') || !ReadFixed(text, pos, 2, mo) ||
        !Expect(text, pos, L'-') || !ReadFixed(text, pos, 2, d))
        return std::nullopt;
    // After the date comes either nothing or a separator and a time. "2024-02-29T22:05" is
    // accepted, while "2024-02-29 " fails because two hour digits must follow the blank.
    if (pos < text.size()) {
        if (text[pos] != L' ' && text[pos] != L'T') return std::nullopt;
        ++pos;
        if (!ReadFixed(text, pos, 2, h) || !Expect(text, pos, L':') || !ReadFixed(text, pos, 2, mi))
            return std::nullopt;
        if (pos < text.size() && (!Expect(text, pos, L':') || !ReadFixed(text, pos, 2, s))) return std::nullopt;
        if (pos != text.size()) return std::nullopt;
    }
    return Encode(y, mo, d, h, mi, s);
}

TLocaleDateFormat UserDateFormat() {
    TLocaleDateFormat f;
    if (std::wstring s = LocaleText(LOCALE_SSHORTDATE); !s.empty()) f.shortDate = s;
    if (std::wstring s = LocaleText(LOCALE_S1159); !s.empty()) f.am = s;
    if (std::wstring s = LocaleText(LOCALE_S2359); !s.empty()) f.pm = s;
    return f;
}

std::optional<TDateTime> ParseLocaleDateTime(std::wstring_view text, const TLocaleDateFormat& format) {
    int dayAt, monthAt, yearAt;
    // A pattern without numeric d, M and y rejects every text before the text is looked at.
    if (!DateOrder(format.shortDate, dayAt, monthAt, yearAt)) return std::nullopt;
    std::vector<Token> tokens;
    if (!Tokens(text, tokens)) return std::nullopt;
    std::vector<const Token*> numbers;
    std::vector<const Token*> words;
    // The pointers stay valid because tokens is not changed after this point.
    for (const Token& t : tokens) (t.number ? numbers : words).push_back(&t);
    // Day, month and year, then hours, minutes and maybe seconds; or day and
    // month alone in the current year.
    const size_t n = numbers.size();
    // 2 is day and month, 3 a full date, 5 a date with h:mm, and 6 a date with h:mm:ss; 4 numbers
    // cannot be read.
    if (n != 2 && n != 3 && n != 5 && n != 6) return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (n == 2) {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        y = now.wYear;
        // With two numbers only the order of day and month counts. Under "M/d/yyyy" the text
        // "2/29" gives month 2, day 29.
        bool dayFirst = dayAt < monthAt;
        d = numbers[dayFirst ? 0 : 1]->value;
        mo = numbers[dayFirst ? 1 : 0]->value;
    } else {
        // The date indexes are always 0-2 and the time is read from 3-5, so the date must come
        // before the time in the text.
        d = numbers[static_cast<size_t>(dayAt)]->value;
        mo = numbers[static_cast<size_t>(monthAt)]->value;
        const Token* year = numbers[static_cast<size_t>(yearAt)];
        y = FullYear(year->value, year->digits);
    }
    if (n >= 5) {
        h = numbers[3]->value;
        mi = numbers[4]->value;
        if (n == 6) s = numbers[5]->value;
    }
    // One word at most, and it may only be a designator: "Feb 29 2024" fails here or below.
    if (words.size() > 1) return std::nullopt;
    if (words.size() == 1) {
        const std::wstring& w = words[0]->word;
        bool am = kv::SameText(w, format.am) || kv::SameText(w, L"AM");
        bool pm = kv::SameText(w, format.pm) || kv::SameText(w, L"PM");
        // A designator needs a time with an hour 1-12, so "13:00 PM" fails.
        if ((!am && !pm) || n < 5 || h < 1 || h > 12) return std::nullopt;
        if (am && h == 12) h = 0;
        // The AM reading wins when a word matches both. "10:05 PM" becomes 22:05, "12:30 AM"
        // becomes 00:30, and "12:30 PM" stays 12:30.
        if (pm && !am && h < 12) h += 12;
    }
    return Encode(y, mo, d, h, mi, s);
}

std::optional<TDateTime> ParseStoredDateTime(std::wstring_view text, const TLocaleDateFormat& format) {
    // Only the ISO reading needs trimming; blanks around a regional text are already separators.
    if (auto iso = ParseIsoDateTime(kv::Trim(text))) return iso;
    return ParseLocaleDateTime(text, format);
}

std::wstring FormatShortDate(TDateTime value) {
    SYSTEMTIME st{};
    if (!kv::DateTimeToSystemTime(value, st)) return {};
    wchar_t buf[128] = {};
    // The count includes the null. On failure the fallback is month/day/year, with month and day
    // unpadded.
    int n = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, 128, nullptr);
    if (n > 1) return std::wstring(buf, static_cast<size_t>(n - 1));
    return Digits(st.wMonth, 1) + L"/" + Digits(st.wDay, 1) + L"/" + Digits(st.wYear, 4);
}

TDateTime LocalNow() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return kv::SystemTimeToDateTime(st);
}

} // namespace kvsched
