/*
 * Reads and writes single keys of an INI file through the system's private-profile functions, and
 * builds the language, write-probe and statistics-total accessors on them. Integers are read as
 * strings and parsed strictly by ParseIniInteger, so a value with trailing text or one too large
 * for 64 bits falls back to the caller's default. Statistics totals pass through ReadTotal, which
 * turns a negative 32-bit value back into its unsigned form.
 */
#include "logic/Settings.h"

#include <windows.h>

#include <limits>
#include <vector>

namespace kvn {

namespace {
constexpr wchar_t kGeneral[] = L"General";
constexpr wchar_t kReport[] = L"Report";

// Appends a single character, so only slots 0 to 9 give a decimal digit: slot 3 gives
// "TotalFiles3".
std::wstring SlotKey(std::wstring_view stem, int slot) {
    return std::wstring(stem) + static_cast<wchar_t>(L'0' + slot);
}

long long ReadTotal(const std::wstring& path, std::wstring_view key) {
    long long v = ReadIniInteger(path, kReport, key, 0);
    // Values from -1 down to INT_MIN gain 2^32: -1 reads as 4294967295 and INT_MIN as 2147483648;
    // anything lower stays negative.
    if (v < 0 && v >= std::numeric_limits<int>::min()) v += 0x100000000LL;
    return v;
}
} // namespace

std::wstring SettingsPath(const std::wstring& programFolder) { return programFolder + kSettingsFile; }

std::wstring ReadIniString(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                           std::wstring_view fallback) {
    std::wstring s(section), k(key), d(fallback);
    // The buffer grows 256, 1024, 4096 and so on up to 1048576 characters; at that size the text
    // is returned even when it was cut.
    std::vector<wchar_t> buf(256);
    for (;;) {
        DWORD n = ::GetPrivateProfileStringW(s.c_str(), k.c_str(), d.c_str(), buf.data(),
                                             static_cast<DWORD>(buf.size()), path.c_str());
        // A value that did not fit makes the call return the buffer size minus one, so n + 1 <
        // size means the whole value was read.
        if (n + 1 < buf.size() || buf.size() >= 1u << 20) return std::wstring(buf.data(), n);
        buf.resize(buf.size() * 4);
    }
}

bool WriteIniString(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                    std::wstring_view value) {
    std::wstring s(section), k(key), v(value);
    return ::WritePrivateProfileStringW(s.c_str(), k.c_str(), v.c_str(), path.c_str()) != FALSE;
}

bool DeleteIniKey(const std::wstring& path, std::wstring_view section, std::wstring_view key) {
    std::wstring s(section), k(key);
    // A null value makes the profile function delete the key.
    return ::WritePrivateProfileStringW(s.c_str(), k.c_str(), nullptr, path.c_str()) != FALSE;
}

std::optional<long long> ParseIniInteger(std::wstring_view text) {
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    // An empty text or a lone sign is not a number.
    if (i == text.size()) return std::nullopt;
    unsigned long long magnitude = 0;
    const unsigned long long limit =
        negative ? 1ULL + std::numeric_limits<long long>::max() : std::numeric_limits<long long>::max();
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        unsigned digit = text[i] - L'0';
        // Checks before multiplying: with limit 9223372036854775807, magnitude 922337203685477580
        // and digit 8, (limit - 8) / 10 is 922337203685477579, so the value is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negates in unsigned arithmetic; the conversion back wraps, which gives the smallest long
    // long for a magnitude of 2^63.
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

long long ReadIniInteger(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                         long long fallback) {
    // A missing key reads as the empty default, which does not parse, so the fallback is returned.
    return ParseIniInteger(ReadIniString(path, section, key, L"")).value_or(fallback);
}

std::wstring ReadLanguageName(const std::wstring& settingsPath) {
    return ReadIniString(settingsPath, kGeneral, L"Lang", kDefaultLanguage);
}

bool ProbeSettingsWrite(const std::wstring& settingsPath) {
    // Both calls run before the result is combined, so the delete is tried even when the write
    // failed.
    bool written = WriteIniString(settingsPath, kReport, L"Test", L"");
    bool deleted = DeleteIniKey(settingsPath, kReport, L"Test");
    return written && deleted;
}

TStatisticsTotals ReadStatisticsTotals(const std::wstring& settingsPath) {
    TStatisticsTotals t;
    for (int slot = 1; slot <= kStatisticsSlots; ++slot) {
        t.items[slot - 1] = ReadTotal(settingsPath, SlotKey(L"TotalFiles", slot));
        t.bytes[slot - 1] = ReadTotal(settingsPath, SlotKey(L"TotalSpace", slot));
    }
    return t;
}

bool WriteStatisticsTotals(const std::wstring& settingsPath, const TStatisticsTotals& totals) {
    for (int slot = 1; slot <= kStatisticsSlots; ++slot) {
        // Earlier slots stay written when a later write fails.
        if (!WriteIniString(settingsPath, kReport, SlotKey(L"TotalFiles", slot),
                            std::to_wstring(totals.items[slot - 1])) ||
            !WriteIniString(settingsPath, kReport, SlotKey(L"TotalSpace", slot),
                            std::to_wstring(totals.bytes[slot - 1])))
            return false;
    }
    return true;
}

} // namespace kvn
