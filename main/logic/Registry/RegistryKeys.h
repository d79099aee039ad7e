#pragma once
// Small registry reads shared by the walk and the removal.
#include <windows.h>

#include <string>
#include <vector>

#include "logic/Registry/RegUndoFile.h"

namespace kvn::registry {

// Key paths are opened from the root: a leading backslash is not part of them.
std::wstring FromRoot(const std::wstring& path);
std::wstring JoinKey(const std::wstring& path, const std::wstring& name);
std::vector<std::wstring> SubkeyNames(HKEY key);
// The same with the key's subkey count and longest name already asked for.
std::vector<std::wstring> SubkeyNames(HKEY key, DWORD count, DWORD maxLen);
// The string form of the running user's SID ("S-1-5-21-..."), the name of
// HKEY_CURRENT_USER below HKEY_USERS; empty when it cannot be read.
std::wstring CurrentUserSid();
// The text of a string value as stored, up to its first terminating zero.
std::wstring StringData(const BYTE* data, size_t bytes);
// One value as stored; ERROR_FILE_NOT_FOUND when there is none of that name.
LSTATUS ReadRawValue(HKEY key, const std::wstring& name, SavedValue& out);
// The text of a string-typed value (REG_SZ or REG_EXPAND_SZ, not expanded).
bool ReadStringValue(HKEY key, const std::wstring& name, std::wstring& text);
// The same for the default value of a subkey.
bool ReadDefaultString(HKEY parent, const std::wstring& subkey, std::wstring& text);
// The key with its values and everything below it, parents first, each named
// by `display` and the subkey names. False when a part cannot be read whole
// or a name cannot be written to an undo file.
bool SaveKeyTree(HKEY key, const std::wstring& display, std::vector<SavedKey>& out);

} // namespace kvn::registry
