#pragma once
// Names for files moved into the recovery store: the moment of the move as
// fixed-width digits, and a free name in the store folder.
#include <windows.h>

#include <string>

namespace kvn {

// "yyyymmddhhnnsszzz": year, month, day, hour, minute, second and
// millisecond, zero-padded, 17 digits. Later moments give larger texts.
std::wstring TimeStampString(const SYSTEMTIME& time);
std::wstring TimeStampString();   // the current local time

// The base name when folder holds no entry of that name, else the base with
// "_1", "_2", ... added, the first that is free. Folder ends in a backslash.
// Empty when no free name is found. The caller still moves without
// replacing: a name taken after this look makes the move fail, never collide.
std::wstring FreeNameInFolder(const std::wstring& folder, const std::wstring& base);

} // namespace kvn
