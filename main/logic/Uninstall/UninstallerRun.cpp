#include "logic/Uninstall/UninstallerRun.h"

#include <windows.h>

#include "core/Handles.h"

namespace kvn {

namespace {

constexpr DWORD kPollMs = 50;

// One wait of at most kPollMs for the handle (none: only the pause), ended
// early by a message for this thread; then asks whether to go on. Answers
// whether the handle was signalled, and clears `going` when told to stop.
bool WaitOnce(HANDLE handle, const std::function<bool()>& keepGoing, bool& going) {
    const DWORD count = handle ? 1 : 0;
    const DWORD r = ::MsgWaitForMultipleObjects(count, handle ? &handle : nullptr, FALSE, kPollMs, QS_ALLINPUT);
    if (handle && r == WAIT_OBJECT_0) return true;
    if (r == WAIT_FAILED) going = false;
    if (keepGoing && !keepGoing()) going = false;
    return false;
}

DWORD ActiveProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return 0;
    return info.ActiveProcesses;
}

} // namespace

TProcessTreeResult RunProcessTree(const std::wstring& program, const std::wstring& commandLine, int showMode,
                                  const std::function<bool()>& keepGoing) {
    TProcessTreeResult result;
    // No kill-on-close: stopping the wait leaves the uninstaller running.
    kv::UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    std::wstring cmd = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showMode);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED | CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi))
        return result;
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    result.started = true;
    // In the job before its first instruction, so nothing it starts escapes.
    if (job && !::AssignProcessToJobObject(job.get(), process.get())) job.reset();
    ::ResumeThread(thread.get());
    thread.reset();

    bool going = true;
    while (!WaitOnce(process.get(), keepGoing, going))
        if (!going) return result;
    DWORD code = 0;
    if (::GetExitCodeProcess(process.get(), &code)) result.exitCode = static_cast<int>(code);
    while (job && ActiveProcesses(job.get()) > 0) {
        WaitOnce(nullptr, keepGoing, going);
        if (!going) return result;
    }
    result.finished = true;
    return result;
}

} // namespace kvn
