#pragma once
// The scheduler's five task records and their sections Section1..Section5
// of kvsched.ini: seventeen keys each, read and written key by key through
// the system's profile functions.
#include <array>
#include <cstdint>
#include <string>

#include "scheduler/core/DateText.h"

namespace kvsched {

inline constexpr int kTaskCount = 5;
enum TTaskIndex : int {
    TaskRegistryCleaner = 0,
    TaskInternetPrivacy = 1,
    TaskFolderCleaner = 2,
    TaskAppLauncher = 3,
    TaskJunkFiles = 4,
};

// Trigger rules, the values of Intervals.
enum TRule : int32_t {
    ruleNone = 0,
    ruleMinutes = 1,
    ruleHours = 2,
    ruleDays = 3,
    ruleWeeks = 4,
    ruleMonths = 5,
    ruleWindowsStart = 6,
    ruleOnDate = 7,
    ruleFreeSpace = 8,
};

struct TSchedFunc {
    std::wstring FuncName;   // shown on the page, never stored
    bool Enabled = false;
    int32_t Intervals = ruleNone;
    int32_t Time1 = 30, Time2 = 1, Time3 = 1, Time4 = 1, Time5 = 1;
    int32_t Hour = 0, Min = 0;
    int32_t DayOfWeek = 1;   // 0 = Sunday .. 6 = Saturday; -1 none chosen
    int32_t DayOfMonth = 1;
    int32_t MB = 200;        // free-space threshold in units of 1048576 bytes
    TDateTime OnDate = 0;
    int32_t OnDateHour = 0, OnDateMin = 0;
    std::wstring Parameters;
    TDateTime LastRun = 0;   // 0: never

    bool operator==(const TSchedFunc&) const = default;
};

// Every field but LastRun, which only the runs change.
void CopyAllButLastRun(const TSchedFunc& from, TSchedFunc& to);

// One task: its name, the messages of its name and button caption, its
// button and the button's picture below Data\Buttons\Scheduler\, and the
// page control holding its list.
struct TTaskInfo {
    const wchar_t* name;
    const wchar_t* nameMessage;
    const wchar_t* button;
    const wchar_t* buttonMessage;
    const wchar_t* picture;
    const wchar_t* list;
};
inline constexpr std::array<TTaskInfo, kTaskCount> kTasks = {{
    {L"TaskRegistryCleaner", L"sFuncRegistryCleaner", L"btnRegistryCleaner", L"sModSchedRegistryCleaner",
     L"RegistryCleaner.bmp", L"RegistryList"},
    {L"TaskInternetPrivacy", L"sFuncInternetPrivacy", L"btnInternetPrivacy", L"sModSchedInternetPrivacy",
     L"InternetPrivacy.bmp", L"PrivacyTree"},
    {L"TaskFolderCleaner", L"sFuncFolderCleaner", L"btnFolderCleaner", L"sModSchedFolderCleaner",
     L"FolderCleaner.bmp", L"FoldersTree"},
    {L"TaskAppLauncher", L"sFuncAppLauncher", L"btnApplicationLauncher", L"sModSchedAppLauncher",
     L"AppLauncher.bmp", L"LaunchTree"},
    {L"TaskJunkFiles", L"sFuncJunkFiles", L"btnJunkFiles", L"sModSchedJunkFiles", L"StartupManager.bmp",
     L"lvJunkFolders"},
}};
inline constexpr wchar_t kTaskPictureFolder[] = L"Data\\Buttons\\Scheduler\\";

// "Section1" for task 0 .. "Section5" for task 4.
std::wstring TaskSection(int task);

// The values the page can show; a stored value outside them is unreadable.
struct TFieldRange {
    int32_t min, max;
};
inline constexpr TFieldRange kCountRange{1, 100};         // Time1..Time5
inline constexpr TFieldRange kHourRange{0, 23};
inline constexpr TFieldRange kMinuteRange{0, 59};
inline constexpr TFieldRange kDayOfWeekRange{-1, 6};
inline constexpr TFieldRange kDayOfMonthRange{1, 31};
inline constexpr TFieldRange kMBRange{1, 1000000000};
inline constexpr TFieldRange kRuleRange{ruleNone, ruleFreeSpace};

// A record with every key's default; OnDate is `now`.
TSchedFunc DefaultTask(TDateTime now);

// Reads task `task` from the file: a key that is missing, empty, not a
// number, outside what the page can show, or (for the dates) not a date in
// the ISO or the user's regional form reads as its default. FuncName stays
// empty. `now` is the default of OnDate.
TSchedFunc LoadTask(const std::wstring& iniPath, int task, TDateTime now,
                    const TLocaleDateFormat& format = UserDateFormat());
// Writes all seventeen keys in their order; dates in the ISO form. False
// when a write failed (the rest are still tried).
bool SaveTask(const std::wstring& iniPath, int task, const TSchedFunc& record);
// Writes LastRun alone, as a run does at once.
bool SaveLastRun(const std::wstring& iniPath, int task, TDateTime lastRun);

} // namespace kvsched
