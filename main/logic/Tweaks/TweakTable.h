#pragma once
// The system tweaks as a table: one row per page control and the registry
// value (or Start-menu folder) it shows, with the rule that turns the stored
// value into the control's state and back. Rows are in reading and writing
// order; a control of the Start-menu page has one row per Windows family.
#include <span>

#include "logic/Tweaks/TweakRegistry.h"
#include "logic/WindowsVersion.h"

namespace kvn::tweaks {

enum class TControlKind { Check, Combo, Edit, Spin };

// Which systems a row is read and written on.
enum class TSystems { All, Win9x, NT, XP, NTNotXP };
bool AppliesTo(TSystems systems, const TWindowsVersion& version);

enum class TRule {
    StreamsView,       // combo: folder view in the Streams "(Default)" text
    NumberCheck,       // check: a number tested against `on`; `on` / `off` written
    PolicyFlag,        // check: number not 0; checked writes 1, unchecked deletes
    TextCheck,         // check: text exactly `on`; `on` / `off` written
    YesNoCheck,        // check: "yes" in any case; "Yes" / "No" written
    ExistsCheck,       // check: the value exists; four zero bytes or deleted
    AbsentCheck,       // check: the value does not exist; checking deletes it
    DeleteCheck,       // check: never read; checking deletes `value` and `value2`
    Text,              // edit: the text, written as it stands
    TextReadOnly,      // edit: the text, never written
    TextWriteOnly,     // edit: never read (a password), written when typed
    IntegerText,       // edit: a text that must hold a whole number
    NumberText,        // spin: a text holding a whole number
    MinAnimate,        // check: the zoom-animation text ("0" checks)
    NumberIndex,       // combo: item index = the number
    NumberEdit,        // edit: a number shown as text, "0" when none is read
    ProgramsFolder,    // check: a Windows 9x Start-menu folder named `value`
};

// How NumberCheck tests the number.
enum class TNumberTest { NotZero, Positive, AtMostZero, Equals };

struct TTweakRow {
    const wchar_t* control;
    int page;                         // RegTweakNotebook page
    TControlKind kind;
    TRule rule;
    TSystems systems = TSystems::All;
    TRoot root = TRoot::CurrentUser;
    const wchar_t* key = L"";
    const wchar_t* value = L"";
    const wchar_t* on = L"";
    const wchar_t* off = L"";
    TNumberTest test = TNumberTest::NotZero;
    const wchar_t* value2 = nullptr;        // DeleteCheck: a second value
    // The key is this one instead when `key` does not hold the value `probe`.
    const wchar_t* fallbackKey = nullptr;
    const wchar_t* probe = nullptr;
    bool createKeyOnWrite = false;          // never on reading
    const wchar_t* onlyWhenChecked = nullptr;   // written only while this box is checked
    const wchar_t* caption = nullptr;       // control whose text names the tweak; null: the control
};

std::span<const TTweakRow> TweakTable();

// Pages of RegTweakNotebook by index, and the selector's rows: their text
// (a message key) and the page each shows (its Tag).
inline constexpr int kBootPage = 7;
inline constexpr int kWinNTPage = 8;
struct TSelectorRow {
    const wchar_t* message;
    int page;
};
inline constexpr TSelectorRow kSelectorRows[] = {
    {L"sTweakExplorer", 0}, {L"sTweakInterface", 1}, {L"sTweakMouse", 3},  {L"sTweakStartMenu", 4},
    {L"sTweakSystem", 5},   {L"sTweakBootMenu", kBootPage},               {L"sTweakWinNT", kWinNTPage},
};
// Whether the page's settings apply to this system (the others show disabled).
bool PageEnabled(int page, const TWindowsVersion& version);

} // namespace kvn::tweaks
