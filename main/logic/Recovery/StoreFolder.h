#pragma once
// The recovery store's folders: "System Keelhaven Recycled" at the root of
// the drive a file lies on. They hold other people's deleted files and the
// recovery database, so a folder made here is readable by the current user,
// SYSTEM and the Administrators only.
#include <windows.h>

#include <string>

namespace kvn::recovery {

// Drive part of the path + "\System Keelhaven Recycled\" ("C:" or
// "\\server\share"); empty for a path without a drive part.
std::wstring StoreFolderFor(const std::wstring& path);

// Makes the folder (and missing parents) with the private access list when it
// is missing; an existing folder is used as it is. True when it exists after;
// error is the system's code otherwise.
bool CreateStoreFolder(const std::wstring& folder, DWORD& error);

// The private access list in the system's text form (SDDL): full access for
// the current user, SYSTEM and the Administrators, inherited by everything
// below, nothing inherited from above. Empty when the user cannot be named.
std::wstring PrivateFolderSddl();

} // namespace kvn::recovery
