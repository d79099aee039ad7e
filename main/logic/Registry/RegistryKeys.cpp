/*
 * Small registry helpers for reading and saving keys. Subkey names are enumerated by index and
 * retried when a name grows during the listing. Values are read raw, with retries when the data
 * grows between the size query and the read. String data is cut at its first zero. SaveKeyTree
 * snapshots a key and its whole subtree into SavedKey records, which the removal both writes to
 * the undo file and compares against just before deleting.
 */
#include "logic/Registry/RegistryKeys.h"

#include <sddl.h>

#include "core/Handles.h"

namespace kvn::registry {

// Strips every leading backslash, so "\\Software" becomes "Software". An all-backslash path
// becomes empty, which means the root key itself.
std::wstring FromRoot(const std::wstring& path) {
    size_t skip = 0;
    while (skip < path.size() && path[skip] == L'\\') ++skip;
    return path.substr(skip);
}

// An empty path yields the name alone, with no leading backslash.
std::wstring JoinKey(const std::wstring& path, const std::wstring& name) {
    return path.empty() ? name : path + L"\\" + name;
}

// If the key cannot be asked for its counts, the result is an empty list.
std::vector<std::wstring> SubkeyNames(HKEY key) {
    DWORD count = 0, maxLen = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &maxLen, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return SubkeyNames(key, count, maxLen);
}

// i advances only after a real answer. After ERROR_MORE_DATA the buffer grows once to 32768 and
// the same index is asked again. Any other error, or a repeat at full size, skips that index. The
// listing ends at ERROR_NO_MORE_ITEMS.
std::vector<std::wstring> SubkeyNames(HKEY key, DWORD count, DWORD maxLen) {
    std::vector<std::wstring> names;
    if (count == 0) return names;
    // The +2 leaves room beyond the longest reported name for the terminator.
    std::wstring buf(maxLen + 2, L'\0');
    names.reserve(count);
    for (DWORD i = 0;;) {
        DWORD len = static_cast<DWORD>(buf.size());
        const LSTATUS rc = ::RegEnumKeyExW(key, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc == ERROR_MORE_DATA && buf.size() < 32768) {   // a longer name appeared meanwhile
            buf.resize(32768);
            continue;
        }
        if (rc == ERROR_SUCCESS) names.emplace_back(buf.data(), len);
        ++i;
    }
    return names;
}

// The first GetTokenInformation call only learns the size. A size of zero, or any failing call,
// gives an empty string.
std::wstring CurrentUserSid() {
    kv::UniqueHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD bytes = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &bytes);
    std::vector<BYTE> buffer(bytes);
    if (bytes == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), bytes, &bytes)) return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    // `owned` holds the string ConvertSidToStringSidW allocated until the return has copied it
    // into a std::wstring.
    const kv::LocalMemory owned(text);
    return text;
}

// An odd trailing byte is ignored. With no zero in the data, every whole character is kept.
std::wstring StringData(const BYTE* data, size_t bytes) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    const size_t len = bytes / sizeof(wchar_t);
    for (size_t i = 0; i < len; ++i)
        if (text[i] == L'\0') return std::wstring(text, i);
    return std::wstring(text, len);
}

// The value is sized and then read, up to four times. ERROR_MORE_DATA on the read means it grew
// between the calls, so the size is asked again. out.name is set even when reading fails.
LSTATUS ReadRawValue(HKEY key, const std::wstring& name, SavedValue& out) {
    out.name = name;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, bytes = 0;
        LSTATUS rc = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes);
        if (rc != ERROR_SUCCESS) return rc;
        out.data.assign(bytes, 0);
        rc = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, out.data.data(), &bytes);
        if (rc == ERROR_MORE_DATA) continue;   // grew meanwhile
        if (rc != ERROR_SUCCESS) return rc;
        out.type = type;
        // The second call reports the bytes actually written, which can be fewer than the sized
        // buffer.
        out.data.resize(bytes);
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

bool ReadStringValue(HKEY key, const std::wstring& name, std::wstring& text) {
    SavedValue v;
    // Values of any other type, and failed reads, give false and leave `text` untouched.
    if (ReadRawValue(key, name, v) != ERROR_SUCCESS || (v.type != REG_SZ && v.type != REG_EXPAND_SZ)) return false;
    text = StringData(v.data.data(), v.data.size());
    return true;
}

// An empty value name selects the subkey's default value.
bool ReadDefaultString(HKEY parent, const std::wstring& subkey, std::wstring& text) {
    kv::RegKey key;
    return ::RegOpenKeyExW(parent, subkey.c_str(), 0, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS &&
           ReadStringValue(key.get(), L"", text);
}

// Depth-first pre-order: each key's record comes before those of its subkeys, so out[0] of a fresh
// call is the key itself. On false, `out` may already hold part of the tree.
bool SaveKeyTree(HKEY key, const std::wstring& display, std::vector<SavedKey>& out) {
    if (!FitsRegFile(display)) return false;
    SavedKey saved{display, {}};
    DWORD count = 0, maxName = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    std::wstring buf(maxName + 2, L'\0');
    // Values are listed by index for their names only, then each is read whole by name through
    // ReadRawValue.
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(buf.size());
        const LSTATUS rc = ::RegEnumValueW(key, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return false;
        SavedValue v;
        const std::wstring name(buf.data(), len);
        if (!FitsRegFile(name) || ReadRawValue(key, name, v) != ERROR_SUCCESS) return false;
        saved.values.push_back(std::move(v));
    }
    out.push_back(std::move(saved));
    for (const std::wstring& name : SubkeyNames(key)) {
        kv::RegKey sub;
        if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, sub.put()) != ERROR_SUCCESS) return false;
        if (!SaveKeyTree(sub.get(), display + L"\\" + name, out)) return false;
    }
    return true;
}

} // namespace kvn::registry
