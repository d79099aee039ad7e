/*
 * Rates each finding Safe, Warning or Critical from its folder and name. TSafetyRules fixes the
 * protected folders, the junk masks and the system-file masks in its constructor. IsProtected
 * tests the normalized folder against each protected prefix and then against the recovery store at
 * a drive or share root, and Rate and RateJunk run that test before any name test.
 */
#include "logic/Scans/Safety.h"

#include <windows.h>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "logic/FileUtils/Shortcuts.h"
#include "logic/UserLists.h"

namespace kvn {

namespace {

// Ordinal comparison without regard to case, as the file system compares names.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    // Only the first prefix.size() characters of text take part, so "C:\Windows\System32\" starts
    // with "c:\windows\"; a text shorter than the prefix fails before the call.
    return prefix.size() <= text.size() &&
           ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

std::wstring_view TrimView(std::wstring_view t) {
    // Anything up to L' ' counts as blank, control characters included.
    size_t b = 0, e = t.size();
    while (b < e && t[b] <= L' ') ++b;
    while (e > b && t[e - 1] <= L' ') --e;
    return t.substr(b, e - b);
}

// Length of the drive part with its backslash: "X:\" or "\\server\share\"; 0
// when the text starts with neither.
size_t RootLength(std::wstring_view p) {
    // Examples: "C:\Data\" gives 3; "\\srv\share\x\" gives 12; "\\srv\share" (no backslash after
    // the share) and "\\\x" give 0.
    if (p.size() >= 3 && p[1] == L':' && p[2] == L'\\') return 3;
    if (p.substr(0, 2) != L"\\\\") return 0;
    const size_t server = p.find(L'\\', 2);
    if (server == std::wstring_view::npos || server == 2) return 0;
    const size_t share = p.find(L'\\', server + 1);
    return share == std::wstring_view::npos || share == server + 1 ? 0 : share + 1;
}

// The folder (with its backslash) is a recovery store or lies in one.
bool InRecoveryStore(std::wstring_view folder) {
    constexpr std::wstring_view store = kRecycledFolderName;
    const size_t root = RootLength(folder);
    if (root == 0) return false;
    const std::wstring_view rest = folder.substr(root);
    // The store's name must be followed by a backslash, because the same name with more letters
    // after it is another folder.
    return rest.size() > store.size() && rest[store.size()] == L'\\' && StartsWithNoCase(rest, store);
}

} // namespace

TSafetyRules::TSafetyRules(std::vector<std::wstring> protectedFolders, TJunkMasks junk)
    : protected_(std::move(protectedFolders)), junk_(std::move(junk)) {
    // A blank entry would trim to an empty prefix, which every folder starts with.
    std::erase_if(protected_, [](const std::wstring& f) { return TrimView(f).empty(); });
    system_.SetMasks(kSystemFileMasks);
}

bool TSafetyRules::IsProtected(std::wstring_view folderText) const {
    std::wstring_view folder = TrimView(folderText);
    std::wstring withBackslash;
    // The added backslash lets a folder typed as "C:\Data" still match a protected "C:\Data\".
    if (folder.empty() || folder.back() != L'\\') {
        withBackslash.assign(folder);
        withBackslash += L'\\';
        folder = withBackslash;
    }
    for (const std::wstring& p : protected_)
        if (StartsWithNoCase(folder, TrimView(p))) return true;
    return InRecoveryStore(folder);
}

TSafety TSafetyRules::Rate(std::wstring_view folder, std::wstring_view name) const {
    // Protection wins over every name, and system masks win over junk masks: "setup.exe" matched
    // by a junk mask "*.exe" still rates Critical.
    if (IsProtected(folder)) return TSafety::Critical;
    if (name.empty()) return TSafety::Warning;
    if (system_.Matches(name)) return TSafety::Critical;
    if (junk_.Matches(name)) return TSafety::Safe;
    return TSafety::Warning;
}

TSafety TSafetyRules::RateJunk(std::wstring_view folder, std::wstring_view name) const {
    if (IsProtected(folder)) return TSafety::Critical;
    if (name.empty()) return TSafety::Warning;
    return system_.Matches(name) ? TSafety::Critical : TSafety::Safe;
}

std::vector<std::wstring> MainProtectedFolders(const std::wstring& windowsFolder, const std::wstring& programFolder) {
    std::vector<std::wstring> folders;
    if (!windowsFolder.empty()) folders.push_back(windowsFolder);
    const std::wstring root = PathRoot(programFolder);
    if (!root.empty()) folders.push_back(root + kBackupsFolderName);
    if (!programFolder.empty()) folders.push_back(kv::IncludeBackslash(programFolder));
    return folders;
}

std::vector<std::wstring> MainProtectedFolders() {
    return MainProtectedFolders(kv::GetWindowsDirectoryPath(), AppDir());
}

} // namespace kvn
