#pragma once
// The search behind the empty-folder scan.
#include <functional>
#include <string>
#include <vector>

namespace kvn {

// True when the folder lists nothing but "." and ".." (hidden and system
// entries count as content). A folder that cannot be listed is not empty.
bool IsFolderEmpty(const std::wstring& folder);

// Appends to `found` every folder below `folder` that is empty when the
// search meets it (the path without a trailing backslash), depth first in
// listing order; `folder` itself is never listed. A folder holding only empty
// folders is not empty. Hidden and system folders are neither listed nor
// searched, links to folders (reparse points) neither listed nor followed.
// keepGoing is asked before every entry; false ends the search, and then the
// result is false. Folders that cannot be listed give nothing.
bool FindEmptyFolders(const std::wstring& folder, std::vector<std::wstring>& found,
                      const std::function<bool()>& keepGoing = {});

} // namespace kvn
