/*
 * Judges registry strings: a string from the 32-bit view is first rewritten as a 32-bit program
 * would read its System32 or Sysnative path, then given to the command-line file check, and its
 * named file can be rated by the safety rules. FileView supplies the two system folders, and
 * IsWow64KeyPath decides whether the rewrite applies. CachedPathProbe sits between the check and
 * the real file system, so repeated drive and name lookups during one walk are answered from
 * memory. All text matching here is ordinal and ignores case.
 */
#include "logic/Registry/RegistryJudge.h"

#include <cwctype>

#include "core/Strings.h"

namespace kvn::registry {
namespace {

// True when `prefix` occurs at offset `at`, compared ordinally ignoring case. An empty prefix
// never matches.
bool StartsWithNoCase(std::wstring_view text, size_t at, std::wstring_view prefix) {
    return text.size() - at >= prefix.size() && !prefix.empty() &&
           ::CompareStringOrdinal(text.data() + at, static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// Linear scan for the first case-insensitive match. For example, finding "system32" in
// "C:\SYSTEM32" gives 3. An empty part, or one longer than the text, gives npos.
size_t FindNoCase(std::wstring_view text, std::wstring_view part) {
    if (part.empty() || part.size() > text.size()) return std::wstring_view::npos;
    for (size_t i = 0; i + part.size() <= text.size(); ++i)
        if (StartsWithNoCase(text, i, part)) return i;
    return std::wstring_view::npos;
}

// A folder name ends where the path goes on or the text's name ends.
bool EndsName(std::wstring_view text, size_t at) {
    // This keeps "System32x" from counting as "System32" while still allowing quoted, ",index" and
    // argument forms.
    return at == text.size() || text[at] == L'\\' || text[at] == L'"' || text[at] == L',' || text[at] == L' ';
}

// Folders below System32 that a 32-bit program sees unredirected.
constexpr std::wstring_view kNotRedirected[] = {L"\\catroot", L"\\catroot2", L"\\driverstore",
                                                L"\\drivers\\etc", L"\\logfiles", L"\\spool"};

// A result of 0 means failure, and one of MAX_PATH or more is the size the path would need. Both
// give an empty string, which As32BitProgramSees then treats as "no view".
std::wstring SystemDir(UINT (*query)(LPWSTR, UINT)) {
    wchar_t buf[MAX_PATH];
    const UINT n = query(buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

} // namespace

FileView FileView::OfThisSystem() {
    // GetSystemWow64DirectoryW fails where there is no 32-bit subsystem, which leaves sysWow64
    // empty.
    return {SystemDir(::GetSystemDirectoryW), SystemDir(::GetSystemWow64DirectoryW)};
}

bool IsWow64KeyPath(std::wstring_view keyPath) {
    constexpr std::wstring_view kNode = L"Wow6432Node";
    // Only a whole key-name part counts. In "A\Wow6432NodeX\Wow6432Node" the first hit fails
    // `ends`, and the search resumes one character later and finds the second.
    for (size_t at = FindNoCase(keyPath, kNode); at != std::wstring_view::npos;) {
        const bool starts = at == 0 || keyPath[at - 1] == L'\\';
        const bool ends = at + kNode.size() == keyPath.size() || keyPath[at + kNode.size()] == L'\\';
        if (starts && ends) return true;
        const size_t next = FindNoCase(keyPath.substr(at + 1), kNode);
        at = next == std::wstring_view::npos ? next : at + 1 + next;
    }
    return false;
}

std::wstring As32BitProgramSees(const std::wstring& text, const FileView& view) {
    // Without both folders there is nothing to swap.
    if (view.system32.empty() || view.sysWow64.empty()) return text;
    const std::wstring system32 = kv::ExcludeTrailingBackslash(view.system32);
    const std::wstring sysWow64 = kv::ExcludeTrailingBackslash(view.sysWow64);
    // "Sysnative" beside System32 is the 32-bit programs' name for the real one.
    const std::wstring sysnative = kv::ExtractFilePath(system32) + L"Sysnative";
    // Sysnative is checked first and wins. Only its first occurrence is replaced, and only when a
    // name boundary follows it.
    if (size_t at = FindNoCase(text, sysnative); at != std::wstring::npos && EndsName(text, at + sysnative.size()))
        return std::wstring(text).replace(at, sysnative.size(), system32);
    const size_t at = FindNoCase(text, system32);
    if (at == std::wstring::npos || !EndsName(text, at + system32.size())) return text;
    // Subfolders the system leaves unredirected keep the text unchanged. "\catroot2" is not
    // mistaken for "\catroot" because EndsName fails on the '2'.
    for (std::wstring_view kept : kNotRedirected) {
        const size_t after = at + system32.size();
        if (StartsWithNoCase(text, after, kept) && EndsName(text, after + kept.size())) return text;
    }
    // Only the first System32 occurrence becomes SysWOW64.
    return std::wstring(text).replace(at, system32.size(), sysWow64);
}

// For the 64-bit view the text is checked as it is stored.
int JudgeText(const std::wstring& text, bool view32, const FileView& view, kv::PathProbe& files) {
    if (view32) return kv::CheckCommandLineFile(As32BitProgramSees(text, view), true, files);
    return kv::CheckCommandLineFile(text, true, files);
}

// Lower and upper case of a letter share one slot, and the source is asked with the upper-case
// letter. Anything outside A to Z is passed straight through and never cached.
UINT CachedPathProbe::DriveType(wchar_t driveLetter) {
    const wchar_t upper = static_cast<wchar_t>(std::towupper(driveLetter));
    if (upper < L'A' || upper > L'Z') return source_.DriveType(driveLetter);
    const int i = upper - L'A';
    if (!known_[i]) {
        drives_[i] = source_.DriveType(upper);
        known_[i] = true;
    }
    return drives_[i];
}

// The key is upper-cased, so names that differ only in case share one answer. The source is still
// asked with the name as given. key_ is a reused buffer.
kv::PathProbe::Lookup CachedPathProbe::LookUp(const std::wstring& name) {
    key_.assign(name);
    for (wchar_t& c : key_) c = static_cast<wchar_t>(std::towupper(c));
    if (auto it = names_.find(key_); it != names_.end()) return it->second;
    const Lookup answer = source_.LookUp(name);
    names_.emplace(key_, answer);
    return answer;
}

// Narrows the string to the file name before rating it.
int RateNamedFile(const std::wstring& text, const TSafetyRules& rules) {
    std::wstring path = text;
    // A quote counts only within the first two characters. "\"C:\a b\x.exe\" /s" becomes C:\a
    // b\x.exe, and with no closing quote the rest of the string is kept.
    if (const size_t q = path.find(L'"'); q != std::wstring::npos && q < 2) {
        const size_t r = path.find(L'"', q + 1);
        path = path.substr(q + 1, r == std::wstring::npos ? std::wstring::npos : r - q - 1);
    }
    // Cuts icon or resource indexes, so "shell32.dll,-12" becomes shell32.dll.
    if (const size_t comma = path.find(L','); comma != std::wstring::npos) path.resize(comma);
    std::wstring folder = kv::ExtractFilePath(path);
    std::wstring name = kv::ExtractFileName(path);
    // "app.exe /x": the name ends at the first blank after its extension.
    if (const size_t dot = name.find(L'.'); dot != std::wstring::npos)
        if (const size_t blank = name.find(L' ', dot); blank != std::wstring::npos) name.resize(blank);
    // The rating's enum value is returned as the int level.
    return static_cast<int>(rules.Rate(folder, kv::Trim(name)));
}

} // namespace kvn::registry
