#pragma once
// The shutdown manager's settings: section "ShutdownManager" of kv.ini. The
// account password never lies there in clear: it is sealed for the current
// user, or not kept at all (the Task Scheduler keeps its own copy).
#include <optional>
#include <string>

namespace kvn::shutdown {

inline constexpr wchar_t kSettingsSection[] = L"ShutdownManager";

// Kinds of schedule, as the kind box lists them.
enum TShutdownKind : int { skOnce = 0, skDaily = 1, skWeekly = 2, skMonthly = 3 };

struct TShutdownSettings {
    bool enabled = false;
    int kind = skOnce;       // item index of the kind box; anything else matches no kind
    int hour = 12, minute = 0;
    int every = 1;           // days (daily) or weeks (weekly); only kept for monthly
    bool ask = true;         // pass "ask" to the helper
    int weekDay = 1;         // 0 Monday .. 6 Sunday
    int monthDay = 1;        // 1 .. 31
    std::wstring userName;   // empty: no account
    std::wstring password;
    int day = 1, month = 1, year = 2004;   // the Once date; begin date of every kind
    bool operator==(const TShutdownSettings&) const = default;
};

// Missing keys give the defaults above; flags are numbers (not 0 = set). A
// password kept in clear by an older version is read and at once replaced
// by its sealed form (or removed when the system cannot seal it); one sealed
// by another user reads as empty.
TShutdownSettings ReadShutdownSettings(const std::wstring& settingsPath);
// The thirteen keys in their order; false at the first that cannot be
// written. A password the system refuses to seal is not kept.
bool WriteShutdownSettings(const std::wstring& settingsPath, const TShutdownSettings& settings);

// The stored form of a password: "sealed:" and the sealed bytes in hex, or
// empty for an empty password or one that cannot be sealed.
std::wstring SealPassword(const std::wstring& password);
// The password back from its stored form; nullopt when the text is not in
// sealed form, damaged, or sealed by another user.
std::optional<std::wstring> UnsealPassword(const std::wstring& stored);

} // namespace kvn::shutdown
