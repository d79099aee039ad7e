#pragma once
// The installed programs the machine's uninstall key describes, in both
// registry views: listing them, running an uninstaller until it and every
// process it started have ended, and deleting an entry that is left over.
// Behind places that tests replace with scratch keys.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "logic/CommandCheck.h"

namespace kvn {

// One uninstall key: a root, its path and the registry view.
struct TUninstallSpot {
    HKEY root = nullptr;
    std::wstring path;
    REGSAM view = 0;   // KEY_WOW64_64KEY, KEY_WOW64_32KEY, or 0 for the caller's own
};

struct TUninstallPlaces {
    std::vector<TUninstallSpot> spots;
    static TUninstallPlaces System();   // the machine's key, both views
};

struct TUninstallEntry {
    std::wstring displayName;       // value "DisplayName"
    std::wstring keyName;           // the program's subkey
    std::wstring uninstallCommand;  // value "UninstallString"
    bool expandable = false;        // the command is stored as expandable text
    unsigned spots = 0;             // bit i set when places.spots[i] holds the subkey
    bool startable = false;
};

struct TUninstallOutcome {
    bool started = false;
    bool finished = false;      // the uninstaller and all it started have ended
    int exitCode = -1;
    bool removedByUninstaller = false;   // the entry's key is gone
    bool entryDeleted = false;           // left behind with its uninstaller file gone: deleted here
};

class TUninstallList {
public:
    explicit TUninstallList(TUninstallPlaces places, TCreateProbe probe = ProbeSuspendedStart);

    // Every subkey whose "DisplayName" and "UninstallString" are non-empty
    // text, view by view in the registry's order; the same program seen
    // through both views is one entry. A subkey that cannot be read is
    // passed over. keepGoing is asked before each entry's validity check;
    // false ends the list there.
    std::vector<TUninstallEntry> List(const std::function<bool()>& keepGoing = {}) const;

    // Runs the uninstaller and waits for it and every process it started
    // (keepGoing is asked between waits; false stops waiting and decides
    // nothing). Then the entry is deleted only when its key is still there
    // and the uninstaller's file is gone, never on the exit code.
    TUninstallOutcome Uninstall(const TUninstallEntry& entry, const std::function<bool()>& keepGoing) const;

    // Deletes the entry's subkey with all below it from every view that
    // holds it; true when it is gone from all of them.
    bool DeleteEntry(const TUninstallEntry& entry) const;
    // Whether any view still holds the entry's subkey.
    bool EntryExists(const TUninstallEntry& entry) const;

private:
    TUninstallPlaces places_;
    TCreateProbe probe_;
};

} // namespace kvn
