/*
 * Revives a running scheduler through the window handle noted in its settings file, or starts a
 * new one. WakeOrStartScheduler tries each listed process with the scheduler's exe name, and only
 * when none of them is revived or timed out does it launch the program with "/show".
 */
#include "logic/SchedulerLink.h"

#include <cstdint>

#include "core/Handles.h"
#include "logic/Settings.h"

namespace kvn {

namespace {
constexpr wchar_t kGeneral[] = L"General";

TSchedulerResult StartScheduler(const std::wstring& programFolder) {
    // The Close value is written before the process starts, so the new process finds it already
    // set.
    WriteIniString(programFolder + kSchedulerSettingsFile, kGeneral, L"Close", L"0");
    std::wstring exe = programFolder + kSchedulerExe;
    std::wstring command = L"\"" + exe + L"\" /show";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {TSchedulerCall::StartFailed};
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    return {TSchedulerCall::Started, pi.dwProcessId};
}
} // namespace

HWND ReadSchedulerHandle(const std::wstring& schedulerSettingsPath) {
    long long value = ReadIniInteger(schedulerSettingsPath, kGeneral, L"Handle", 0);
    // Window handles carry 32 significant bits, whether noted signed or unsigned.
    if (value >= INT32_MIN && value <= static_cast<long long>(UINT32_MAX))
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

bool IsWindowOfProcess(HWND window, DWORD pid) {
    if (!window || !::IsWindow(window)) return false;
    DWORD owner = 0;
    // A handle left in the file may name another process's window, so the window's owner must be
    // the listed process.
    return ::GetWindowThreadProcessId(window, &owner) != 0 && owner == pid;
}

TSchedulerResult WakeOrStartScheduler(const std::wstring& programFolder,
                                      const std::vector<TProcessEntry>& processes) {
    const std::wstring ini = programFolder + kSchedulerSettingsFile;
    for (const TProcessEntry& entry : processes) {
        if (entry.exeName != kSchedulerExe) continue;
        HWND window = ReadSchedulerHandle(ini);
        if (!IsWindowOfProcess(window, entry.pid)) continue;
        DWORD_PTR answer = 0;
        if (::SendMessageTimeoutW(window, WM_REVIVE, 0, static_cast<LPARAM>(entry.pid),
                                  SMTO_NORMAL | SMTO_ABORTIFHUNG, kReviveTimeoutMs, &answer))
            return {TSchedulerCall::Revived, entry.pid};
        // A failed send to a window that is gone moves on to the next process; a window that still
        // exists is reported as timed out, and no new scheduler is started.
        if (::IsWindow(window)) return {TSchedulerCall::ReviveTimedOut, entry.pid};
    }
    return StartScheduler(programFolder);
}

} // namespace kvn
