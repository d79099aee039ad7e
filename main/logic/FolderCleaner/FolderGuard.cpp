/*
 * Gathers the folders a cleaner must never empty, and judges a folder against them. CheckFolder
 * normalizes the text and refuses roots. It then compares every path form of the folder with every
 * form of each guarded folder, and the first match decides the refusal.
 */
#include "logic/FolderCleaner/FolderGuard.h"

#include <windows.h>
#include <shlobj.h>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/UserLists.h"
#include "logic/WindowSetup.h"

namespace kvn::foldercleaner {
namespace {

std::wstring SystemDir(UINT (*query)(LPWSTR, UINT)) {
    wchar_t buf[MAX_PATH];
    const UINT n = query(buf, MAX_PATH);
    // A zero count means failure, and a count of MAX_PATH or more means the buffer was too small.
    // Both give an empty text, which OfThisSystem leaves out.
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

std::vector<std::wstring> Forms(const std::wstring& path) {
    bool unresolved = false;
    // An empty guard yields no forms, so a guard left unset matches nothing.
    return path.empty() ? std::vector<std::wstring>{} : kv::FolderPathForms(path, unresolved);
}

} // namespace

GuardedFolders GuardedFolders::OfThisSystem() {
    GuardedFolders g;
    g.windows = kv::GetWindowsDirectoryPath();
    for (std::wstring dir : {SystemDir(::GetSystemDirectoryW), SystemDir(::GetSystemWow64DirectoryW)})
        if (!dir.empty()) g.system.push_back(dir);
    g.profile = kv::GetSpecialFolderPath(CSIDL_PROFILE);
    g.program = AppDir();
    g.backups = BackupsFolder(AppDir());
    g.recycled = RecoveryDatabaseFolder();
    return g;
}

Refusal CheckFolder(const std::wstring& folder, const GuardedFolders& guards) {
    std::wstring text = kv::Trim(folder);
    while (!text.empty() && text.back() == L'\\') text.pop_back();
    if (text.empty() || !kv::IsFullPath(kv::IncludeBackslash(text))) return Refusal::NotAFolderPath;
    if (kv::IsRootFolder(text)) return Refusal::DriveRoot;
    bool unresolved = false;
    const std::vector<std::wstring> forms = kv::FolderPathForms(text + L"\\", unresolved);
    // A folder whose forms cannot all be resolved cannot be compared with the guards, so it is
    // refused.
    if (forms.empty() || unresolved) return Refusal::NotAFolderPath;
    // Every form is tested, so a folder that reaches a root through another form is refused too.
    for (const auto& form : forms)
        if (kv::IsRootFolder(form)) return Refusal::DriveRoot;

    struct Guard {
        const std::wstring* path;
        Refusal refusal;
        bool inside;   // everything in it is the program's own as well
    };
    // The order of the list decides which refusal is reported when several guards match.
    std::vector<Guard> list = {{&guards.windows, Refusal::WindowsFolder, false}};
    for (const auto& dir : guards.system) list.push_back({&dir, Refusal::SystemFolder, false});
    list.push_back({&guards.profile, Refusal::ProfileRoot, false});
    list.push_back({&guards.program, Refusal::ProgramFolder, true});
    list.push_back({&guards.backups, Refusal::BackupsFolder, true});
    list.push_back({&guards.recycled, Refusal::RecycledFolder, true});
    for (const Guard& guard : list) {
        for (const auto& guarded : Forms(*guard.path)) {
            for (const auto& form : forms) {
                // Refused when the folder is or holds the guarded one, since emptying it would
                // empty the guarded folder.
                if (kv::FolderEqualOrContains(form, guarded)) return guard.refusal;
                // Only program, backups and recycled folders also refuse their subfolders; a
                // folder below the profile or Windows passes these tests.
                if (guard.inside && kv::FolderEqualOrContains(guarded, form)) return guard.refusal;
            }
        }
    }
    return Refusal::None;
}

const wchar_t* RefusalMessageKey(Refusal refusal) {
    switch (refusal) {
    case Refusal::None: return L"";
    case Refusal::NotAFolderPath: return L"FolderCleanerRefusedPath";
    case Refusal::DriveRoot: return L"FolderCleanerRefusedDrive";
    case Refusal::WindowsFolder: return L"FolderCleanerRefusedWindows";
    case Refusal::SystemFolder: return L"FolderCleanerRefusedSystem";
    case Refusal::ProfileRoot: return L"FolderCleanerRefusedProfile";
    case Refusal::ProgramFolder: return L"FolderCleanerRefusedProgram";
    case Refusal::BackupsFolder: return L"FolderCleanerRefusedBackups";
    case Refusal::RecycledFolder: return L"FolderCleanerRefusedRecycled";
    }
    // Reached only for a value outside the enum.
    return L"";
}

} // namespace kvn::foldercleaner
