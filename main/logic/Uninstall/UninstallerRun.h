#pragma once
// Running an uninstaller and waiting for the whole process tree it starts:
// many hand over to a copy of themselves in a temporary folder and end at
// once, so the end of the first process says nothing.
#include <functional>
#include <string>

namespace kvn {

struct TProcessTreeResult {
    bool started = false;
    bool finished = false;   // the program and everything it started have ended
    int exitCode = -1;       // the program's own exit code, once it ended
};

// Starts the program (an explicit path; the command line with its program
// part) in a job object and waits until the program and every process in
// the job have ended. keepGoing is asked about every 50 ms and whenever a
// message arrives for this thread; false stops the wait and leaves the
// processes running. Where the system refuses the job, only the program
// itself is waited for.
TProcessTreeResult RunProcessTree(const std::wstring& program, const std::wstring& commandLine, int showMode,
                                  const std::function<bool()>& keepGoing);

} // namespace kvn
