#pragma once
// The main settings file kv.ini in the program folder, read and written key
// by key through the system's profile functions (a missing file reads as
// empty): the language setting, the start-up write probe and the all-time
// statistics totals.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

inline constexpr wchar_t kSettingsFile[] = L"kv.ini";
inline constexpr wchar_t kDefaultLanguage[] = L"english";
inline constexpr int kStatisticsSlots = 6;

// programFolder ends with a backslash (as AppDir() does).
std::wstring SettingsPath(const std::wstring& programFolder);

// Profile access. Reads give the default for a missing file or key; writes
// and deletes report failure by their result.
std::wstring ReadIniString(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                           std::wstring_view fallback);
bool WriteIniString(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                    std::wstring_view value);
bool DeleteIniKey(const std::wstring& path, std::wstring_view section, std::wstring_view key);
// A decimal integer with an optional sign and nothing else; nullopt otherwise
// (also when it does not fit in 64 bits).
std::optional<long long> ParseIniInteger(std::wstring_view text);
// The key's integer; fallback when it is missing or not a number.
long long ReadIniInteger(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                         long long fallback = 0);

// [General] Lang, "english" when missing.
std::wstring ReadLanguageName(const std::wstring& settingsPath);
// Start-up probe: [Report] Test written empty, then deleted. True when both
// steps worked; the start ignores the result.
bool ProbeSettingsWrite(const std::wstring& settingsPath);

// All-time totals of the six statistics slots (index 0 is slot 1).
struct TStatisticsTotals {
    std::array<long long, kStatisticsSlots> items{};
    std::array<long long, kStatisticsSlots> bytes{};
    bool operator==(const TStatisticsTotals&) const = default;
};
// [Report] TotalFiles1..6 and TotalSpace1..6. Values are kept as 64-bit
// decimals; a negative value (written by a 32-bit store that wrapped past
// 2^31) reads as its unsigned 32-bit value.
TStatisticsTotals ReadStatisticsTotals(const std::wstring& settingsPath);
// Slot by slot, TotalFiles before TotalSpace; stops at the first failed write.
bool WriteStatisticsTotals(const std::wstring& settingsPath, const TStatisticsTotals& totals);

} // namespace kvn
