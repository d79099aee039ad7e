#pragma once
// What goes into a backup: the selection rows (folders and files) made into
// the list of full paths, and the archive's default name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::backup {

enum class TSelectionKind { Folder = 1, File = 2 };

// A listed path the archive does not hold, and why (a file that cannot be
// read, a folder that cannot be listed).
struct TLeftOut {
    std::wstring path;
    std::wstring why;
};

struct TSelection {
    std::wstring path;
    TSelectionKind kind = TSelectionKind::File;
};

// Every file and subfolder below folder, in the order the file system gives
// them, each subfolder's contents before the subfolder; folder itself is not
// listed. A folder that cannot be opened or listed to its end is not listed
// itself (it would go in as an empty folder): it goes to unlisted, with why.
// False from keepGoing stops the walk (answers false then).
bool ListFolderRecursive(const std::wstring& folder, std::vector<std::wstring>& into,
                         const std::function<bool()>& keepGoing, std::vector<TLeftOut>* unlisted = nullptr);

// The rows in order: a folder row adds its contents (ListFolderRecursive), a
// file row its path. Each path is listed once, where it first came (names
// compared as Windows compares them). A folder that cannot be walked adds
// nothing but its entry in unlisted.
std::vector<std::wstring> BuildBackupList(const std::vector<TSelection>& rows, const std::function<bool()>& keepGoing,
                                          std::vector<TLeftOut>* unlisted = nullptr);

// The drive part of a path: "C:" or "\\server\share"; empty when none.
std::wstring DrivePart(std::wstring_view path);

// The archive's default name for the first selected path: a folder
// C:\Data\Work gives C:\Work.zip, a file D:\Docs\report.doc gives
// D:\report.zip; empty for an empty path.
std::wstring DefaultArchiveName(const std::wstring& firstPath);

} // namespace kvn::backup
