#include "logic/Startup/Shortcuts.h"

#include "core/Strings.h"

namespace kvn {

std::wstring StartupShortcutCommandLine(const std::wstring& shortcutFile) {
    TShellLink link;
    if (!link.Load(shortcutFile)) return ShortcutCommandLine({}, {});
    return ShortcutCommandLine(link.Target(), link.Arguments());
}

namespace {

// An unquoted line: the whole text when it names a file; else the longest
// part before a blank that names one, the rest after that blank being the
// arguments ("C:\Tools\app.exe /min"); else the whole text.
TShortcutCommand SplitUnquoted(const std::wstring& commandLine) {
    if (kv::FileExists(commandLine)) return {commandLine, L""};
    for (size_t blank = commandLine.rfind(L' '); blank != std::wstring::npos && blank > 0;
         blank = commandLine.rfind(L' ', blank - 1)) {
        const std::wstring target = commandLine.substr(0, blank);
        if (target.back() != L' ' && kv::FileExists(target)) {
            const size_t rest = commandLine.find_first_not_of(L' ', blank);
            return {target, rest == std::wstring::npos ? L"" : commandLine.substr(rest)};
        }
    }
    return {commandLine, L""};
}

} // namespace

TShortcutCommand SplitShortcutCommand(const std::wstring& commandLine) {
    const size_t quote = commandLine.find(L'"');
    if (quote == std::wstring::npos) return SplitUnquoted(commandLine);
    if (quote == 0) {
        const size_t close = commandLine.find(L'"', 1);
        if (close == std::wstring::npos) return {commandLine.substr(1), L""};
        const size_t rest = close + 2;
        return {commandLine.substr(1, close - 1), rest < commandLine.size() ? commandLine.substr(rest) : L""};
    }
    // The blanks that part the target from a quoted argument are no part of
    // the target; a quote right after the name ends it as it is.
    const size_t end = commandLine.find_last_not_of(L' ', quote - 1);
    return {commandLine.substr(0, end == std::wstring::npos ? 0 : end + 1), commandLine.substr(quote)};
}

} // namespace kvn
