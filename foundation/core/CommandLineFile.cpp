// The path classifier the registry cleaners rest on. What it calls missing is
// deleted, so "missing" needs the file system to have plainly said "not found";
// any other failure makes the text unusable instead.
#include "core/Functions.h"

#include <algorithm>

#include "core/Handles.h"
#include "core/Strings.h"

namespace kv {
namespace {

using Lookup = PathProbe::Lookup;

bool IsNotFound(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

// Looks one candidate name up: an entry of exactly that name (the search), or
// anything the attribute query sees, which also covers a drive root and a
// folder named with a trailing backslash.
Lookup LookUpName(const std::wstring& name) {
    // Longer names are not looked up reliably without long-path support.
    if (name.size() >= MAX_PATH) return Lookup::Unsure;
    // A pattern may well match files that exist; never call that missing.
    if (name.find_first_of(L"*?") != std::wstring::npos) return Lookup::Unsure;
    ErrorModeGuard quiet;
    WIN32_FIND_DATAW fd;
    FindHandle h(::FindFirstFileW(name.c_str(), &fd));
    if (h) return Lookup::Found;
    const DWORD searchErr = ::GetLastError();
    if (::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return Lookup::Found;
    const DWORD attrErr = ::GetLastError();
    return IsNotFound(searchErr) && IsNotFound(attrErr) ? Lookup::NotFound : Lookup::Unsure;
}

// Argument text such as quotes or redirections cannot be part of a file name.
bool CannotBeAName(const std::wstring& candidate) {
    return std::any_of(candidate.begin(), candidate.end(),
                       [](wchar_t c) { return c < L' ' || c == L'"' || c == L'<' || c == L'>' || c == L'|'; });
}

// A value that lists folders (a search path, an App Paths "Path"): every
// part between the semicolons an existing folder on a fixed drive. Anything
// else is judged as one command line.
bool IsListOfExistingFolders(const std::wstring& text, PathProbe& probe) {
    if (text.find(L';') == std::wstring::npos || text.find(L'"') != std::wstring::npos) return false;
    bool any = false;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring part = Trim(text.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        if (part.size() < 3 || part[1] != L':' || part[2] != L'\\' || CannotBeAName(part)) return false;
        if (probe.DriveType(part[0]) != DRIVE_FIXED) return false;
        // With a backslash after it, only a folder (or a drive root) is found.
        if (probe.LookUp(IncludeBackslash(part)) != Lookup::Found) return false;
        any = true;
    }
    return any;
}

class SystemProbe final : public PathProbe {
public:
    UINT DriveType(wchar_t driveLetter) override {
        const wchar_t root[] = {driveLetter, L':', L'\\', L'\0'};
        return ::GetDriveTypeW(root);
    }
    Lookup LookUp(const std::wstring& name) override { return LookUpName(name); }
};

} // namespace

PathProbe& SystemPathProbe() {
    static SystemProbe probe;
    return probe;
}

int CheckCommandLineFile(const std::wstring& text, bool noDriveIsUnusable) {
    return CheckCommandLineFile(text, noDriveIsUnusable, SystemPathProbe());
}

int CheckCommandLineFile(const std::wstring& text, bool noDriveIsUnusable, PathProbe& probe) {
    if (text.empty()) return kCmdUnusable;
    if (IsListOfExistingFolders(text, probe)) return kCmdExists;
    const size_t p = text.find(L":\\");   // index of the drive colon
    if (p == std::wstring::npos) return noDriveIsUnusable ? kCmdUnusable : kCmdMalformed;
    // The drive letter must be the first character, or the second after one
    // leading character such as a quote.
    if (p != 1 && p != 2) return kCmdMalformed;
    if (text.find(L":\\", p + 1) != std::wstring::npos) return kCmdMalformed;
    if (probe.DriveType(text[p - 1]) != DRIVE_FIXED) return kCmdUnusable;
    if (text.find(L';') != std::wstring::npos) return kCmdMalformed;
    if (std::count(text.begin(), text.end(), L'"') % 2 != 0) return kCmdMalformed;

    std::wstring candidate;
    const size_t q = text.find(L'"');
    if (q != std::wstring::npos && q < p) {
        const size_t r = text.find(L'"', p);   // balanced, so there is one
        candidate = text.substr(q + 1, r - q - 1);
    } else {
        candidate = text.substr(p - 1);
    }
    if (size_t comma = candidate.find(L','); comma != std::wstring::npos) candidate.resize(comma);

    // Shorten at blanks until a name is found; remember whether every name
    // that was looked up was plainly not there.
    bool allNotFound = true;
    bool lookedUp = false;
    while (!candidate.empty()) {
        if (!CannotBeAName(candidate)) {
            Lookup result = probe.LookUp(candidate);
            if (result == Lookup::Found) return kCmdExists;
            lookedUp = true;
            if (result == Lookup::Unsure) allNotFound = false;
        }
        size_t blank = candidate.rfind(L' ');
        if (blank == std::wstring::npos) break;
        candidate.resize(blank);
    }
    return lookedUp && allNotFound ? kCmdMissing : kCmdUnusable;
}

} // namespace kv
