#pragma once
// The programs Windows starts at logon: values of the Run keys of the user
// and the machine, in both registry views, and the shortcuts of the all
// users' and the user's Startup folders. Reading, adding, editing and
// deleting entries, behind places that tests replace with scratch keys and
// folders.
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "logic/CommandCheck.h"

namespace kvn {

// The location index: a list row's Tag and the editor's combo index.
enum class TStartupLocation : int { UserRun = 0, MachineRun = 1, CommonStartup = 2, UserStartup = 3 };
inline constexpr int kStartupLocationCount = 4;
inline bool IsRunKey(TStartupLocation location) {
    return location == TStartupLocation::UserRun || location == TStartupLocation::MachineRun;
}

// One key a Run location is read from.
struct TRunKeySpot {
    HKEY root = nullptr;
    std::wstring path;
    REGSAM view = 0;      // KEY_WOW64_64KEY, KEY_WOW64_32KEY, or 0 for the caller's own
    std::wstring text;    // the list's Location column
};

struct TStartupPlaces {
    // Locations 0 and 1, each in both registry views (the one new entries
    // go to first). Where both views are one key, its values are listed once.
    std::array<std::vector<TRunKeySpot>, 2> runKeys;
    std::wstring commonStartupFolder;   // location 2; empty when the system names none
    std::wstring userStartupFolder;     // location 3
    static TStartupPlaces System();
};

struct TStartupEntry {
    std::wstring name;          // the value name, or the shortcut's file name without ".lnk"
    std::wstring commandLine;   // the value's text, or the shortcut's command line
    TStartupLocation location = TStartupLocation::UserRun;
    std::wstring locationText;  // the Run key, or the Startup folder
    unsigned spots = 0;         // Run keys: bit i set when runKeys[location][i] holds the value
    bool expandable = false;    // stored as expandable text
    bool startable = false;
};

enum class TStartupChange {
    Done,
    Unchanged,      // an edit that changes nothing stores nothing
    BadName,        // empty, or not a plain file name for a Startup folder
    EmptyCommand,
    NoPlace,        // the location has no Run key or folder on this system
    Failed,         // the registry or the file system refused
};

// Why a name cannot be an entry of that location, or Done. A shortcut's
// name becomes "<folder>\<name>.lnk", so there it must be a plain file name:
// no separators, no wildcards or other characters a file name cannot hold,
// not only dots.
TStartupChange CheckStartupName(const std::wstring& name, TStartupLocation location);

class TStartupManager {
public:
    explicit TStartupManager(TStartupPlaces places, TCreateProbe probe = ProbeSuspendedStart);

    // The user's Run values, the machine's, the all users' shortcuts, the
    // user's shortcuts. A key or folder that cannot be read lists nothing;
    // a value that is not text is passed over. keepGoing is asked before
    // each entry's validity check; false ends the list there.
    std::vector<TStartupEntry> List(const std::function<bool()>& keepGoing = {}) const;

    // A Run value is written into the location's first key (made when
    // missing; an existing value of that name is replaced), a shortcut into
    // the folder.
    TStartupChange Add(const std::wstring& name, const std::wstring& commandLine, TStartupLocation location) const;
    // Writes the new command line where the entry is stored (every view
    // that holds it); name and location stay.
    TStartupChange Edit(const TStartupEntry& entry, const std::wstring& commandLine) const;
    // Done only when the value or shortcut was really deleted.
    TStartupChange Delete(const TStartupEntry& entry) const;

    const TStartupPlaces& Places() const { return places_; }
    std::wstring ShortcutPath(TStartupLocation location, const std::wstring& name) const;

private:
    const std::vector<TRunKeySpot>& RunKeys(TStartupLocation location) const;
    const std::wstring& Folder(TStartupLocation location) const;
    void ListRunKey(TStartupLocation location, std::vector<TStartupEntry>& out) const;
    void ListFolder(TStartupLocation location, std::vector<TStartupEntry>& out) const;

    TStartupPlaces places_;
    TCreateProbe probe_;
};

} // namespace kvn
