#pragma once
// Shortcut files of the Startup folders: their command line as the startup
// list shows it, and how an edited command line is split back into target
// and arguments (written with SetShortcutTarget).
#include <string>

#include "logic/FileUtils/Shortcuts.h"

namespace kvn {

// The shortcut's command line quoted as ShortcutCommandLine does; a shortcut
// that cannot be read, or has no file-system target, shows its target as
// empty quotes.
std::wstring StartupShortcutCommandLine(const std::wstring& shortcutFile);

struct TShortcutCommand {
    std::wstring target;
    std::wstring arguments;
};
// No double quote: all of it is the target when it names an existing file,
// or no part before a blank does; otherwise the target is the longest part
// before a blank that names an existing file, the arguments what follows
// that blank (as the system reads such a line). Opening with a quote: the
// target is what stands between the first two quotes, the arguments what
// follows the closing quote and the one character after it. A quote further
// on: the target is the text before the character that precedes the quote,
// the arguments run from that quote to the end.
TShortcutCommand SplitShortcutCommand(const std::wstring& commandLine);

} // namespace kvn
