/*
 * Turns the program's arguments into the flags of TCommandLine. ProgramArguments splits the
 * process command line and drops the program name. ParseCommandLine then reads the arguments that
 * remain.
 */
#include "scheduler/core/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include "core/Strings.h"

namespace kvsched {

TCommandLine ParseCommandLine(const std::vector<std::wstring>& args) {
    TCommandLine c;
    // /hide is compared exactly and only as the first argument; the other two switches are checked
    // at every position through SameText.
    c.hide = !args.empty() && args.front() == L"/hide";
    for (const std::wstring& a : args) {
        // Each /startup adds one, so a repeated switch is counted each time it appears.
        if (kv::SameText(a, L"/startup")) ++c.startupRuns;
        if (kv::SameText(a, L"/enable")) c.enable = true;
    }
    return c;
}

std::vector<std::wstring> ProgramArguments() {
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // When the split fails, the result is an empty list of arguments.
    if (!argv) return args;
    for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
    ::LocalFree(argv);
    return args;
}

} // namespace kvsched
