/*
 * Checks a typed archive path in three steps and stops at the first problem: the path rules, then
 * each selected item, then its folder, which is made when missing. Items are compared by resolved,
 * upper-cased full paths. A file must be equal to the archive, while a folder must be a prefix
 * ending in a backslash, so C:\DATA does not match C:\DATA2\A.ZIP. Problems with the path itself
 * are warnings, and a folder that cannot be made is an error.
 */
#include "logic/Backup/ArchiveName.h"

#include <windows.h>

#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/PathRules.h"
#include "logic/WindowSetup.h"

namespace kvn::backup {

namespace {

// The path as the system resolves it, upper-cased for comparing.
std::wstring Resolved(const std::wstring& path) {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buf)), buf, nullptr);
    // A failed call (0) or a result that does not fit (n at least the buffer size) falls back to
    // the path as typed.
    return kv::UpperCase(n > 0 && n < std::size(buf) ? std::wstring(buf, n) : path);
}

} // namespace

TNotice PrepareArchivePath(const std::wstring& zipPath, const std::vector<TSelection>& source,
                           const kv::TLanguage& language, const std::function<bool()>& keepGoing) {
    const TPathCheck check = CheckPath(zipPath, {.share = true, .file = true, .maxLength = kMaxArchivePath});
    if (!check.Fine()) return {PathRuleText(check, zipPath, kMaxArchivePath, language), TSign::Warning};

    const std::wstring self = Resolved(zipPath);
    for (const TSelection& s : source) {
        // A stop returns an empty notice, the same as a pass.
        if (keepGoing && !keepGoing()) return {};
        const std::wstring path = Resolved(s.path);
        if (s.kind == TSelectionKind::File && path == self)
            return {kv::FormatMsg(language.GetMessage(L"sArchiveIsSourceFile"), {zipPath}), TSign::Warning};
        if (s.kind == TSelectionKind::Folder && self.starts_with(kv::AddBackslash(path)))
            return {kv::FormatMsg(language.GetMessage(L"sArchiveInsideSource"), {zipPath, s.path}), TSign::Warning};
    }

    const std::wstring folder = kv::ExtractFilePath(zipPath);
    if (!kv::DirectoryExists(folder) && !ForceDirectories(folder))
        return {kv::FormatMsg(language.GetMessage(L"sArchiveFolderNotMade"), {kv::ExcludeTrailingBackslash(folder)}),
                TSign::Error};
    return {};
}

} // namespace kvn::backup
