#pragma once
// Shortcut files of the Startup folders: their command line as the startup
// list shows it, writing a target and its arguments, and how an edited
// command line is split back into the two.
#include <string>

namespace kvn {

// The target wrapped in double quotes (unless it begins with one), then,
// when there are arguments, a blank and the arguments wrapped in double
// quotes (unless they begin with one). A shortcut that cannot be read, or
// has no file-system target, gives the target as empty quotes.
std::wstring GetShortcutCommandLine(const std::wstring& shortcutFile);

// Loads the shortcut (a new one when the file does not load), sets target
// and arguments and saves it to the same file. False when it was not saved.
bool SetShortcutTarget(const std::wstring& shortcutFile, const std::wstring& target, const std::wstring& arguments);

struct TShortcutCommand {
    std::wstring target;
    std::wstring arguments;
};
// No double quote: all of it is the target. Opening with a quote: the
// target is what stands between the first two quotes, the arguments what
// follows the closing quote and the one character after it. A quote further
// on: the target is the text before the character that precedes the quote,
// the arguments run from that quote to the end.
TShortcutCommand SplitShortcutCommand(const std::wstring& commandLine);

} // namespace kvn
