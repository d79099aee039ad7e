/*
 * Loads and saves the ShutdownManager section key by key through the Settings helpers. The
 * password is stored as "sealed:" followed by the lower-case hex of the bytes ProtectSecret
 * returns; UnsealPassword turns that text back into bytes and leaves it to UnprotectSecret to
 * decide whether they belong to this user. Reading also moves a clear-text password to the sealed
 * form.
 */
#include "logic/Shutdown/ShutdownSettings.h"

#include <climits>

#include "logic/Secret.h"
#include "logic/Settings.h"

namespace kvn::shutdown {

namespace {
constexpr wchar_t kSealedPrefix[] = L"sealed:";
constexpr wchar_t kPasswordKey[] = L"RunAsPassword";

int ReadInt(const std::wstring& path, const wchar_t* key, int fallback) {
    long long v = ReadIniInteger(path, kSettingsSection, key, fallback);
    // A number outside int, such as 5000000000, gives the fallback rather than a cut value.
    return (v < INT_MIN || v > INT_MAX) ? fallback : static_cast<int>(v);
}

bool ReadFlag(const std::wstring& path, const wchar_t* key, bool fallback) {
    // Any nonzero number sets the flag; a value that is not a number gives the fallback.
    return ReadIniInteger(path, kSettingsSection, key, fallback ? 1 : 0) != 0;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}
} // namespace

std::wstring SealPassword(const std::wstring& password) {
    // An empty password is stored as an empty text, not as "sealed:" with no digits, and reads
    // back as empty.
    if (password.empty()) return {};
    std::optional<std::string> sealed = db::ProtectSecret(password);
    // When the system refuses to seal, the stored text is empty, so the password is not kept.
    if (!sealed) return {};
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text = kSealedPrefix;
    // Each byte becomes two digits, high nibble first: 0xA7 gives "a7".
    for (unsigned char b : *sealed) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

std::optional<std::wstring> UnsealPassword(const std::wstring& stored) {
    if (stored.empty()) return std::wstring();
    const std::wstring_view prefix = kSealedPrefix;
    // Without the prefix, or with an odd number of digits such as "sealed:abc", the text cannot be
    // in sealed form.
    if (!stored.starts_with(prefix) || (stored.size() - prefix.size()) % 2) return std::nullopt;
    std::string bytes;
    // The even length checked above keeps stored[i + 1] inside the string.
    for (size_t i = prefix.size(); i < stored.size(); i += 2) {
        int hi = HexDigit(stored[i]), lo = HexDigit(stored[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "a7" gives 10 * 16 + 7 = 167.
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return db::UnprotectSecret(bytes);
}

TShutdownSettings ReadShutdownSettings(const std::wstring& path) {
    TShutdownSettings s;
    s.enabled = ReadFlag(path, L"Enabled", s.enabled);
    s.kind = ReadInt(path, L"Type", s.kind);
    s.hour = ReadInt(path, L"Hour", s.hour);
    s.minute = ReadInt(path, L"Min", s.minute);
    s.every = ReadInt(path, L"Every", s.every);
    s.ask = ReadFlag(path, L"Ask", s.ask);
    s.weekDay = ReadInt(path, L"WeekDay", s.weekDay);
    s.monthDay = ReadInt(path, L"MonthDay", s.monthDay);
    s.userName = ReadIniString(path, kSettingsSection, L"RunAsUsername", L"");
    const std::wstring stored = ReadIniString(path, kSettingsSection, kPasswordKey, L"");
    // Three cases: a text that unseals (an empty one included) is used; a sealed text that fails,
    // being damaged or from another user, leaves the password empty; a text without the prefix is
    // taken as clear text.
    if (std::optional<std::wstring> password = UnsealPassword(stored)) {
        s.password = std::move(*password);
    } else if (!stored.starts_with(kSealedPrefix)) {
        // Kept in clear by an older version: used, and sealed from now on.
        s.password = stored;
        // The write result is ignored. If sealing fails, the key is written empty, so the clear
        // text still leaves the file.
        WriteIniString(path, kSettingsSection, kPasswordKey, SealPassword(stored));
    }
    s.day = ReadInt(path, L"Day", s.day);
    s.month = ReadInt(path, L"Month", s.month);
    s.year = ReadInt(path, L"Year", s.year);
    return s;
}

bool WriteShutdownSettings(const std::wstring& path, const TShutdownSettings& s) {
    const auto number = [](long long v) { return std::to_wstring(v); };
    // The password is sealed again on every write, so its stored bytes change from one save to the
    // next.
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"Enabled", s.enabled ? L"1" : L"0"},
        {L"Type", number(s.kind)},
        {L"Hour", number(s.hour)},
        {L"Min", number(s.minute)},
        {L"Every", number(s.every)},
        {L"Ask", s.ask ? L"1" : L"0"},
        {L"WeekDay", number(s.weekDay)},
        {L"MonthDay", number(s.monthDay)},
        {L"RunAsUsername", s.userName},
        {kPasswordKey, SealPassword(s.password)},
        {L"Day", number(s.day)},
        {L"Month", number(s.month)},
        {L"Year", number(s.year)},
    };
    // Keys before a failed one are already written.
    for (const auto& [key, value] : keys)
        if (!WriteIniString(path, kSettingsSection, key, value)) return false;
    return true;
}

} // namespace kvn::shutdown
