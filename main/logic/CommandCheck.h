#pragma once
// Whether the command line of a startup entry or an uninstaller can be
// started, judged without running anything where possible: the program file
// is read from the command line and looked up; only a program image is then
// created suspended (and ended at once) to see that the system takes it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kvn {

struct TCommandProgram {
    std::wstring program;       // full path of the existing program file; empty: none found
    std::wstring commandLine;   // the command line with its program part quoted
};

// The program a command line names: the quoted first part, or else the
// longest part ending at a blank (or at the end) that names an existing
// file, but never one ending at a blank inside the name of an existing
// folder, so "C:\Program Files\App\gone.exe" cannot pass as
// "C:\Program.exe". Bare names are searched where the system searches for
// programs; ".exe" is tried for a name without extension.
TCommandProgram FindCommandProgram(const std::wstring& commandLine);

// Creates the program suspended with an explicit program path and ends it
// at once; 0, or the system's error code.
using TCreateProbe = std::function<DWORD(const std::wstring& program, const std::wstring& commandLine)>;
DWORD ProbeSuspendedStart(const std::wstring& program, const std::wstring& commandLine);

// The system's answer to a program that must be elevated
// (ERROR_ELEVATION_REQUIRED, which the cross headers lack).
inline constexpr DWORD kErrorElevationRequired = 740;

// The program is found, and a program image (.exe, .com) is taken by the
// probe; one that asks to be elevated counts as startable.
bool IsStartable(const std::wstring& commandLine, const TCreateProbe& probe = ProbeSuspendedStart);

// The text with its %variables% filled in, for values stored as
// expandable text; unchanged when it cannot be expanded.
std::wstring ExpandCommand(const std::wstring& text);

// Judges the listed entries in turn (a command stored as expandable text
// expanded first) into their `startable`. keepGoing is asked before each
// one; false drops that entry and the rest.
template <typename TEntry>
void JudgeStartable(std::vector<TEntry>& entries, std::wstring TEntry::*command,
                    const std::function<bool()>& keepGoing, const TCreateProbe& probe) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (keepGoing && !keepGoing()) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.end());
            return;
        }
        TEntry& e = entries[i];
        e.startable = IsStartable(e.expandable ? ExpandCommand(e.*command) : e.*command, probe);
    }
}

} // namespace kvn
