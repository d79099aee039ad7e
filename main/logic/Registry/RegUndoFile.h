#pragma once
// The undo file of a registry removal: the removed keys and values in the
// format regedit imports ("Windows Registry Editor Version 5.00", UTF-16
// with a byte-order mark), so importing it puts them back as they were.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"

namespace kvn::registry {

struct SavedValue {
    std::wstring name;   // "" is the default value
    DWORD type = REG_SZ;
    std::vector<BYTE> data;
    bool operator==(const SavedValue&) const = default;
};
struct SavedKey {
    std::wstring key;    // root name + "\" + path
    std::vector<SavedValue> values;
    bool operator==(const SavedKey&) const = default;
};

// Whether a key or value name can be written so that regedit reads it back
// exactly (no control characters).
bool FitsRegFile(std::wstring_view name);
// The file's text: the header, then each key with its values.
std::wstring RegFileText(std::span<const SavedKey> keys);
// Writes the text into a new file "Registry <date> <time>.reg" in the folder
// (made when missing), flushed to disk. The file's path, or empty with the
// reason in `error`.
std::wstring WriteUndoFile(const std::wstring& folder, std::span<const SavedKey> keys, kv::TMessageText& error);

} // namespace kvn::registry
