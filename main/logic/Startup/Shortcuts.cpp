#include "logic/Startup/Shortcuts.h"

namespace kvn {

std::wstring StartupShortcutCommandLine(const std::wstring& shortcutFile) {
    TShellLink link;
    if (!link.Load(shortcutFile)) return ShortcutCommandLine({}, {});
    return ShortcutCommandLine(link.Target(), link.Arguments());
}

TShortcutCommand SplitShortcutCommand(const std::wstring& commandLine) {
    const size_t quote = commandLine.find(L'"');
    if (quote == std::wstring::npos) return {commandLine, L""};
    if (quote == 0) {
        const size_t close = commandLine.find(L'"', 1);
        if (close == std::wstring::npos) return {commandLine.substr(1), L""};
        const size_t rest = close + 2;
        return {commandLine.substr(1, close - 1), rest < commandLine.size() ? commandLine.substr(rest) : L""};
    }
    return {commandLine.substr(0, quote - 1), commandLine.substr(quote)};
}

} // namespace kvn
