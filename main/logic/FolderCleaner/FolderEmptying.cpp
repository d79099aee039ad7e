/*
 * Empties a folder and counts files and bytes before and after, only once the folder is found and,
 * for listed folders, not refused.
 */
#include "logic/FolderCleaner/FolderEmptying.h"

#include "core/Functions.h"
#include "core/Strings.h"

namespace kvn::foldercleaner {

EmptyCounts EmptyFolderCounted(const std::wstring& folder) {
    EmptyCounts counts;
    // The path is trimmed and given a backslash for the size and delete calls; it is tested for
    // existence without the backslash.
    const std::wstring dir = kv::IncludeBackslash(kv::Trim(folder));
    counts.found = !dir.empty() && kv::DirectoryExists(kv::ExcludeTrailingBackslash(dir));
    if (!counts.found) return counts;
    kv::GetFolderSize(dir, true, counts.bytesBefore, counts.filesBefore);
    kv::DeleteFolderContents(dir, false, true);
    // A second measure after the delete lets locked files that stayed show up as left.
    kv::GetFolderSize(dir, true, counts.bytesLeft, counts.filesLeft);
    return counts;
}

EmptyResult EmptyListedFolder(const std::wstring& folder, const GuardedFolders& guards) {
    EmptyResult result;
    result.refusal = CheckFolder(folder, guards);
    // On a refusal the counts stay at their defaults, with found false.
    if (result.refusal == Refusal::None) result.counts = EmptyFolderCounted(folder);
    return result;
}

} // namespace kvn::foldercleaner
