#pragma once
// The scheduler's command line: "/hide" as the very first argument keeps the
// window hidden; "/startup" (each time it is given) runs the tasks of the
// Windows-start rule; "/enable" switches the scheduler on. Any other
// argument, such as the main program's "/show", changes nothing.
#include <string>
#include <vector>

namespace kvsched {

struct TCommandLine {
    bool hide = false;     // exactly "/hide", letter case included
    int startupRuns = 0;   // "/startup" in any letter case, any place
    bool enable = false;   // "/enable" in any letter case, any place
};

// args without the program's own name.
TCommandLine ParseCommandLine(const std::vector<std::wstring>& args);
// The running program's arguments, as the system splits its command line.
std::vector<std::wstring> ProgramArguments();

} // namespace kvsched
