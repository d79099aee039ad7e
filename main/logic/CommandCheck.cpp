/*
 * Works out which program a command line starts and whether the system would accept it.
 * FindCommandProgram trims blanks, then takes either the quoted first part or the longest unquoted
 * prefix that names an existing program file, and returns that file with a command line whose
 * program part is quoted. IsStartable accepts any found file, but passes .exe and .com images to a
 * probe, which by default creates the process suspended and ends it at once. ExpandCommand fills
 * in environment variables before the judging.
 */
#include "logic/CommandCheck.h"

#include <algorithm>
#include <vector>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kvn {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Only images are handed to the probe: documents, scripts and shortcuts are
// opened by the shell, for which the file being there is all that counts.
bool IsProgramImage(const std::wstring& path) {
    const std::wstring ext = kv::ExtractFileExt(path);
    return kv::SameText(ext, L".exe") || kv::SameText(ext, L".com");
}

} // namespace

TCommandProgram FindCommandProgram(const std::wstring& commandLine) {
    size_t start = 0, end = commandLine.size();
    while (start < end && IsBlank(commandLine[start])) ++start;
    while (end > start && IsBlank(commandLine[end - 1])) --end;
    const std::wstring text = commandLine.substr(start, end - start);
    if (text.empty()) return {};
    kv::ErrorModeGuard quiet;
    if (text[0] == L'"') {
        const size_t close = text.find(L'"', 1);
        if (close == std::wstring::npos) return {};   // malformed
        std::wstring program = kv::FindProgramFile(text.substr(1, close - 1));
        if (program.empty()) return {};
        // The text already starts with its quoted program part, so it is returned unchanged.
        return {program, text};
    }
    // Candidate names are cut at MAX_PATH - 1 characters, and no end inside the folder prefix is
    // tried.
    const size_t limit = std::min(text.size(), size_t{MAX_PATH - 1});
    const size_t folderEnd = kv::ExistingFolderPrefix(text, limit);
    std::vector<size_t> ends;
    for (size_t i = folderEnd + 1; i <= limit; ++i)
        if ((i == text.size() || IsBlank(text[i])) && !IsBlank(text[i - 1])) ends.push_back(i);
    // The longest candidate is tried first, so a name containing blanks wins over a shorter prefix
    // of it.
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        const std::wstring name = text.substr(0, *it);
        if (std::wstring program = kv::FindProgramFile(name); !program.empty())
            return {program, L"\"" + name + L"\"" + text.substr(*it)};
    }
    return {};
}

DWORD ProbeSuspendedStart(const std::wstring& program, const std::wstring& commandLine) {
    // CreateProcessW may write into its command-line buffer, so it is given a writable copy.
    std::wstring cmd = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                          nullptr, nullptr, &si, &pi))
        return ::GetLastError();
    // The handles are closed on return. The result is 0 whether or not the 5-second wait ends with
    // the process gone.
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    ::TerminateProcess(process.get(), 0);
    ::WaitForSingleObject(process.get(), 5000);
    return 0;
}

bool IsStartable(const std::wstring& commandLine, const TCreateProbe& probe) {
    const TCommandProgram found = FindCommandProgram(commandLine);
    if (found.program.empty()) return false;
    // Without a probe, or for files the shell opens, finding the file is enough.
    if (!IsProgramImage(found.program) || !probe) return true;
    const DWORD error = probe(found.program, found.commandLine);
    return error == 0 || error == kErrorElevationRequired;
}

std::wstring ExpandCommand(const std::wstring& text) {
    // With no buffer, the call returns the size needed, counting the terminating null; 0 means
    // failure.
    DWORD n = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (n == 0) return text;
    std::wstring out(n, L'\0');
    n = ::ExpandEnvironmentStringsW(text.c_str(), out.data(), n);
    if (n == 0 || n > out.size()) return text;
    // Drops the terminating null that n counts.
    out.resize(n - 1);
    return out;
}

} // namespace kvn
