#pragma once
// Windows shortcut files (.lnk) read and written through the shell's link
// object, and the test the broken-shortcut scan makes of one shortcut.
#include <windows.h>
#include <shobjidl.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/Handles.h"

namespace kvn {

// The shell's link object. Made once and reused for many shortcuts (the scan
// reads thousands); it belongs to the thread that made it, which it joins to
// COM when that thread has not done so itself.
class TShellLink {
public:
    TShellLink();
    ~TShellLink();
    TShellLink(const TShellLink&) = delete;
    TShellLink& operator=(const TShellLink&) = delete;

    bool Valid() const noexcept { return static_cast<bool>(link_) && static_cast<bool>(file_); }
    // Reads the shortcut file; false when it cannot be read (nothing is kept).
    bool Load(const std::wstring& shortcutFile);
    // Of the shortcut last loaded: the file-system target (a network path in
    // its server form) and the arguments; empty when there is none.
    std::wstring Target() const;
    std::wstring Arguments() const;
    // Writes the shortcut: an existing one keeps its other settings (icon,
    // folder, ...), a missing or unreadable one starts empty.
    bool Save(const std::wstring& shortcutFile, const std::wstring& target, const std::wstring& arguments);

private:
    bool Create();
    bool comJoined_ = false;
    kv::ComPtr<IShellLinkW> link_;
    kv::ComPtr<IPersistFile> file_;
};

// One-shot helpers over a link object of their own. A shortcut that cannot
// be read gives empty texts.
std::wstring GetShortcutTarget(const std::wstring& shortcutFile);
std::wstring GetShortcutCommandLine(const std::wstring& shortcutFile);
bool SetShortcutTarget(const std::wstring& shortcutFile, const std::wstring& target, const std::wstring& arguments);

// The target in double quotes (kept as it is when it already starts with
// one), then, when there are arguments, a blank and the arguments, quoted
// the same way. An empty target gives a pair of quotes.
std::wstring ShortcutCommandLine(std::wstring_view target, std::wstring_view arguments);

// --- Broken shortcuts --------------------------------------------------------

enum class TPathState : std::uint8_t { Missing, File, Folder, Unknown };

// What the broken-shortcut test asks of the system; tests put their own in.
struct TShortcutProbe {
    std::function<UINT(const std::wstring& root)> DriveType;             // as GetDriveTypeW
    std::function<std::wstring(const std::wstring& shortcut)> Target;    // as GetShortcutTarget
    std::function<TPathState(const std::wstring& path)> State;
};
// The real system, reading shortcuts through `link` (kept by the caller).
TShortcutProbe SystemShortcutProbe(TShellLink& link);
// "Missing" only when the system says the file or path is not found; a
// drive that is not ready or a denied look is "Unknown".
TPathState PathState(const std::wstring& path);

enum class TShortcutVerdict : std::uint8_t {
    Skipped,   // not judged: removable or network place, NetHood/PrintHood
    Fine,
    Broken,
};
// Judges the shortcut folder + name (the caller has matched "*.lnk"). A
// shortcut is broken when its target has a drive part and the system says
// no such file or folder exists. Targets without a drive part (none, a
// relative name, a shell item) are never broken; targets on removable drives
// and network shares are skipped, so an offline share is never "broken" and
// the test never waits on the network. `target` receives the target.
TShortcutVerdict CheckShortcut(const std::wstring& folder, const std::wstring& name, const TShortcutProbe& probe,
                               std::wstring& target);

// "X:\" for a path with a drive letter, "\\server\share\" for a network path,
// else empty.
std::wstring PathRoot(std::wstring_view path);

} // namespace kvn
