// Starting the programs that registry entries name (uninstallers, startup
// entries). The program file is resolved here and handed to the system
// explicitly, so an unquoted "C:\Program Files\App\app.exe" can never start
// a "C:\Program.exe" that happens to exist.
#include "core/Functions.h"

#include <algorithm>

#include "core/Handles.h"
#include "core/Strings.h"

namespace kv {
namespace {

constexpr size_t kMaxCommandLine = 32767;   // the system's limit, terminating zero included

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring FullPath(const std::wstring& path) {
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    return full;
}

} // namespace

std::wstring FindProgramFile(const std::wstring& name) {
    if (name.empty()) return {};
    const bool canAddExe = ExtractFileExt(name).empty();
    if (name.find_first_of(L"\\/:") == std::wstring::npos) {
        for (const wchar_t* ext : {static_cast<const wchar_t*>(nullptr), L".exe"}) {
            if (ext && !canAddExe) break;
            wchar_t found[MAX_PATH];
            DWORD n = ::SearchPathW(nullptr, name.c_str(), ext, MAX_PATH, found, nullptr);
            if (n > 0 && n < MAX_PATH && FileExists(std::wstring(found, n))) return std::wstring(found, n);
        }
        return {};
    }
    if (FileExists(name)) return FullPath(name);
    if (canAddExe && FileExists(name + L".exe")) return FullPath(name + L".exe");
    return {};
}

size_t ExistingFolderPrefix(const std::wstring& text, size_t limit) {
    size_t end = 0;
    for (size_t i = 1; i <= limit; ++i) {
        if (i < text.size() && text[i] != L'\\' && !IsBlank(text[i])) continue;
        if (IsDirectory(text.substr(0, i))) end = i;
    }
    return end;
}

namespace {

struct ResolvedCommand {
    std::wstring program;       // full path of the program file
    std::wstring commandLine;   // with the program part quoted
};

ResolvedCommand Resolve(const std::wstring& commandLine) {
    size_t start = 0;
    while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
    const std::wstring text = commandLine.substr(start);
    if (text.empty()) return {};
    ErrorModeGuard quiet;
    if (text[0] == L'"') {
        const size_t close = text.find(L'"', 1);
        if (close == std::wstring::npos) return {};   // malformed
        return {FindProgramFile(text.substr(1, close - 1)), text};
    }
    // Unquoted: the program part ends at one of the blanks (or at the end),
    // but never at a blank inside the name of an existing folder.
    const size_t limit = std::min(text.size(), size_t{MAX_PATH - 1});
    const size_t folderEnd = ExistingFolderPrefix(text, limit);
    std::vector<size_t> ends;
    for (size_t i = folderEnd + 1; i <= limit; ++i)
        if ((i == text.size() || IsBlank(text[i])) && !IsBlank(text[i - 1])) ends.push_back(i);
    // Shortest first, as the system reads it; ".exe" added where it would add it.
    for (size_t end : ends) {
        const std::wstring name = text.substr(0, end);
        if (std::wstring program = FindProgramFile(name); !program.empty()) return {program, L"\"" + name + L"\"" + text.substr(end)};
    }
    return {};
}

struct Started {
    UniqueHandle process;
    UniqueHandle thread;
};

bool Start(const std::wstring& commandLine, DWORD flags, int showMode, Started& out) {
    ResolvedCommand cmd = Resolve(commandLine);
    if (cmd.program.empty() || cmd.commandLine.size() >= kMaxCommandLine) return false;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showMode);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(cmd.program.c_str(), cmd.commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          nullptr, &si, &pi))
        return false;
    out.process.reset(pi.hProcess);
    out.thread.reset(pi.hThread);
    return true;
}

// Waits for the handle while answering messages other threads and processes
// send to this thread (an uninstaller may broadcast and wait for the answer).
// Input, posted messages and timers stay queued.
bool WaitServicingSentMessages(HANDLE handle) {
    for (;;) {
        DWORD r = ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

std::wstring ResolveProgramFile(const std::wstring& commandLine) { return Resolve(commandLine).program; }

int RunProcessAndWait(const std::wstring& commandLine, int showMode) {
    Started p;
    if (!Start(commandLine, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, showMode, p)) return -1;
    p.thread.reset();
    if (!WaitServicingSentMessages(p.process.get())) return -1;
    DWORD code = 0;
    if (!::GetExitCodeProcess(p.process.get(), &code)) return -1;
    return static_cast<int>(code);
}

bool CanStartProgram(const std::wstring& commandLine) {
    Started p;
    // Suspended, and without a console window: the program never runs.
    if (!Start(commandLine, CREATE_SUSPENDED | CREATE_NO_WINDOW, SW_HIDE, p)) return false;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(p.process.get(), &code);
    ::TerminateProcess(p.process.get(), code);
    ::WaitForSingleObject(p.process.get(), 5000);
    return true;
}

} // namespace kv
