#pragma once
// Type, size and date texts for the file lists, the labels and the report.
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/DateTime.h"

namespace kv {

// Asks the shell for the existing file's small system-icon index and its type
// name (at most 80 characters, the text of the shell's Type column). Returns
// the icon index, or -1 with an empty type name when the shell knows nothing.
int GetShellTypeInfo(const std::wstring& path, std::wstring& typeName);

// The word FormatFileSize puts after sizes below 1024; the main window sets it
// to the language's text for bytes. Empty until then.
extern std::wstring ByteUnitWord;

// "1.50 Kb", "3.99 Gb", ... (the locale's decimal separator, two truncated
// decimals left out when 00, no unit above Gb). Below 1024: "<n> " followed
// by ByteUnitWord.
std::wstring FormatFileSize(uint64_t size);
// The same from 1024 on; below it (and any negative value) "<n> bytes".
std::wstring FormatFileSize64(int64_t size);

// Local date and time of a UTC file time at the MS-DOS resolution (even
// seconds); 0 for an empty time or one outside 1980-2107.
TDateTime FileTimeToDateTime(const FILETIME& utc);
TDateTime FileTimeToDateTime(uint64_t utc);

} // namespace kv
