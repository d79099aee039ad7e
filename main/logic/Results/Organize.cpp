/*
 * Checks organize folder names, moves one file into a folder either directly or through the
 * shell's file operation, runs the direct move over the ticked rows, and keeps the folder list in
 * a database table. Both moves build the target as the folder plus a backslash plus the source's
 * file name. OrganizeTickedRows relies on RunTickedRows to delete a row only when the move reports
 * Moved. Folder names are compared as ordinal, case-insensitive text.
 */
#include "logic/Results/Organize.h"

#include <shellapi.h>

#include "core/Functions.h"

namespace kvn::results {

namespace {

// The sizes are compared first, so the ordinal call only sees text of equal length; two empty
// views are equal without a call.
bool SameText(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           (a.empty() || ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL);
}

// Keeps the trailing backslash, so "C:\a\b.txt" gives "C:\a\" and compares with a folder that ends
// in one; a bare name gives an empty view.
std::wstring_view FolderOf(std::wstring_view path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash + 1);
}

} // namespace

TOrganizeFolderError CheckOrganizeFolder(std::wstring_view folder) {
    // Nothing, or only spaces, counts as empty.
    if (folder.find_first_not_of(L" ") == std::wstring_view::npos) return TOrganizeFolderError::Empty;
    // A drive path needs a letter, a colon and a backslash ("D:\x"). A share needs two leading
    // backslashes, and the "\\?" and "\\." forms are refused.
    const bool drive = folder.size() >= 3 && iswalpha(folder[0]) && folder[1] == L':' && folder[2] == L'\\';
    const bool share = folder.size() >= 3 && folder.substr(0, 2) == L"\\\\" && folder[2] != L'?' && folder[2] != L'.';
    if (!drive && !share) return TOrganizeFolderError::NotAbsolute;
    // The first two characters are skipped, so the drive's colon is not taken for a bad character.
    const std::wstring_view rest = folder.substr(2);
    if (rest.find_first_of(L"<>:\"|?*/") != std::wstring_view::npos) return TOrganizeFolderError::BadCharacter;
    for (wchar_t c : rest)
        if (c < 32) return TOrganizeFolderError::BadCharacter;
    return TOrganizeFolderError::None;
}

std::wstring_view OrganizeFolderErrorKey(TOrganizeFolderError error) {
    switch (error) {
    case TOrganizeFolderError::Empty:
    case TOrganizeFolderError::NotAbsolute: return L"sOrganizeFolderNotAbsolute";
    case TOrganizeFolderError::BadCharacter: return L"sOrganizeFolderBadName";
    // None has no message, so the caller gets an empty key.
    case TOrganizeFolderError::None: break;
    }
    return {};
}

TMoveResult MoveFileToFolder(const std::wstring& source, const std::wstring& folder) {
    const std::wstring into = kv::IncludeBackslash(folder);
    const size_t slash = source.find_last_of(L'\\');
    const std::wstring name = slash == std::wstring::npos ? source : source.substr(slash + 1);
    // A file already in the folder is reported before any look at the target, since the target
    // would be the file itself.
    if (SameText(FolderOf(source), into)) return {TMoveOutcome::SameFolder, ERROR_SUCCESS};
    const std::wstring target = into + name;
    // An existing target is refused before trying; the error check after the move covers a file
    // that appeared in between.
    if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {TMoveOutcome::AlreadyThere, ERROR_FILE_EXISTS};
    // No MOVEFILE_REPLACE_EXISTING: a file that came meanwhile is kept too.
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return {TMoveOutcome::Moved, ERROR_SUCCESS};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return {TMoveOutcome::AlreadyThere, error};
    return {TMoveOutcome::Failed, error};
}

TMoveResult ShellMoveFileToFolder(const std::wstring& source, const std::wstring& folder, HWND owner) {
    const size_t slash = source.find_last_of(L'\\');
    // A source without a backslash is used whole as the name.
    const std::wstring target = kv::IncludeBackslash(folder) + source.substr(slash == std::wstring::npos ? 0 : slash + 1);
    // Lists of names ending in two zero characters.
    std::wstring from = source + L'\0', to = target + L'\0';
    SHFILEOPSTRUCTW op{};
    op.hwnd = owner;
    op.wFunc = FO_MOVE;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    const int code = ::SHFileOperationW(&op);
    // A question answered with Cancel may still report success: the file
    // must really have gone from its place and be at the target.
    const bool gone = ::GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES;
    const bool there = ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (code == 0 && !op.fAnyOperationsAborted && gone && there) return {TMoveOutcome::Moved, ERROR_SUCCESS};
    // A zero shell code with the file not really moved is reported as ERROR_CANCELLED.
    return {TMoveOutcome::Failed, code ? static_cast<DWORD>(code) : ERROR_CANCELLED};
}

TOrganizeSummary OrganizeTickedRows(TFindingRows& rows, const std::wstring& folder,
                                    const TRunProgressFunction& progress, const TKeepGoing& keepGoing) {
    TOrganizeSummary summary;
    // Uses the direct move, without shell questions, for every ticked row.
    summary.Run = RunTickedRows(
        rows, [&](size_t row) { return MoveFileToFolder(rows.Path(row), folder).Moved(); }, progress, keepGoing);
    return summary;
}

std::vector<std::wstring> LoadOrganizeFolders(const db::Table& table) {
    std::vector<std::wstring> folders;
    // Reads the Folder column of each row in table order.
    for (const db::Row& row : table.Rows()) folders.push_back(row.Text("Folder"));
    return folders;
}

bool AddOrganizeFolder(db::Table& table, const std::wstring& folder) {
    return table.Append({{"Folder", folder}}).has_value();
}

bool RemoveOrganizeFolder(db::Table& table, const std::wstring& folder) {
    // Both sides get a trailing backslash, so "D:\Sorted" matches "d:\sorted\"; only the first
    // match is deleted.
    const std::wstring wanted = kv::IncludeBackslash(folder);
    for (const db::Row& row : table.Rows())
        if (SameText(kv::IncludeBackslash(row.Text("Folder")), wanted)) return table.Delete(row.Id());
    return false;
}

} // namespace kvn::results
