#pragma once
// Reading the system tweaks into the states of their page controls, and
// writing back only what the user changed since: an untouched page writes
// nothing, a changed control writes its own value in the type it is stored
// in. No key is made by reading.
#include <map>
#include <string>
#include <vector>

#include "logic/Tweaks/BootOptions.h"
#include "logic/Tweaks/TweakTable.h"

namespace kvn::tweaks {

// What a control shows: a check box its mark, a combo its item index (in
// `number`), a spin box its number, an edit its text.
struct TTweakState {
    bool checked = false;
    int number = 0;
    std::wstring text;
    bool operator==(const TTweakState&) const = default;
};

struct TTweakSnapshot {
    std::map<std::wstring, TTweakState, std::less<>> controls;   // by control name
    TBootOptions boot;
    bool operator==(const TTweakSnapshot&) const = default;
};

struct TTweakEnvironment {
    TWindowsVersion version;
    TRegistryRedirect redirect;      // empty: the system's own keys
    std::wstring programsFolder;     // the Start menu's Programs folder (Windows 9x)
    std::wstring bootFile = kBootFile;
};

// Whether the row's control changed between the two snapshots (only its own
// field of the state counts).
bool Changed(const TTweakRow& row, const TTweakSnapshot& read, const TTweakSnapshot& now);

// Reads every tweak that applies to the system into its control's state, in
// table order, then (Windows 9x) the boot options. A tweak that cannot be read
// (its key missing, its value of a kind it cannot be) leaves the state alone.
void ReadTweaks(const TTweakEnvironment& env, TTweakSnapshot& snapshot);

// The first row to be written whose edit holds no whole number (32 bits);
// nullptr when every number is fine.
const TTweakRow* FindBadNumber(const TTweakEnvironment& env, const TTweakSnapshot& read, const TTweakSnapshot& now);

struct TTweakWrite {
    std::vector<const TTweakRow*> failed;   // changed, but not written
    bool bootFailed = false;                // the boot file could not be written; nothing after it was tried
    DWORD bootError = 0;
};
// Writes the changed tweaks in table order, the boot options after the pages
// before them, the Windows NT page last.
TTweakWrite WriteTweaks(const TTweakEnvironment& env, const TTweakSnapshot& read, const TTweakSnapshot& now);

} // namespace kvn::tweaks
