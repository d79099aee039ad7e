/*
 * Maps each tweak's root and key to a registry place, optionally below a test prefix under
 * HKEY_CURRENT_USER, and wraps an opened key in TTweakKey. Get fetches the raw type and bytes, and
 * ReadText and ReadNumber convert between text and number forms. WriteText and WriteNumber look at
 * the stored type first so that a value keeps its kind where it can. Every write in TTweakKey goes
 * through Set.
 */
#include "logic/Tweaks/TweakRegistry.h"

#include "logic/Settings.h"

namespace kvn::tweaks {

namespace {
HKEY RootKey(TRoot root) {
    switch (root) {
    case TRoot::CurrentUser: return HKEY_CURRENT_USER;
    case TRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case TRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case TRoot::Users: return HKEY_USERS;
    }
    // This is reached only for a value outside the enum, and it falls back to the current user.
    return HKEY_CURRENT_USER;
}

const wchar_t* RootName(TRoot root) {
    switch (root) {
    case TRoot::CurrentUser: return L"HKCU";
    case TRoot::LocalMachine: return L"HKLM";
    case TRoot::ClassesRoot: return L"HKCR";
    case TRoot::Users: return L"HKU";
    }
    return L"HKCU";
}

std::wstring TextOf(const TRegValue& v) {
    // The byte count is halved, so an odd trailing byte is dropped. Trailing nulls, such as the
    // stored terminator, are then trimmed.
    std::wstring text(reinterpret_cast<const wchar_t*>(v.data.data()), v.data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }
} // namespace

std::optional<long long> ParseDecimal(std::wstring_view text) { return ParseIniInteger(text); }

TRegPlace PlaceOf(const TRegistryRedirect& redirect, TRoot root, const std::wstring& key) {
    if (redirect.prefix.empty()) return {RootKey(root), key};
    // For example, prefix "Test" with LocalMachine and key "Software\X" gives HKEY_CURRENT_USER
    // with "Test\HKLM\Software\X".
    return {HKEY_CURRENT_USER, redirect.prefix + L"\\" + RootName(root) + L"\\" + key};
}

std::optional<TTweakKey> TTweakKey::OpenForReading(const TRegPlace& place) {
    kv::RegKey key;
    if (::RegOpenKeyExW(place.root, place.key.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    return TTweakKey(std::move(key));
}

std::optional<TTweakKey> TTweakKey::OpenForWriting(const TRegPlace& place, bool create) {
    kv::RegKey key;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
    const LSTATUS rc = create ? ::RegCreateKeyExW(place.root, place.key.c_str(), 0, nullptr, 0, access, nullptr,
                                                  key.put(), nullptr)
                              : ::RegOpenKeyExW(place.root, place.key.c_str(), 0, access, key.put());
    if (rc != ERROR_SUCCESS) return std::nullopt;
    return TTweakKey(std::move(key));
}

std::optional<TRegValue> TTweakKey::Get(const std::wstring& name) const {
    TRegValue v;
    DWORD size = 0;
    if (::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &v.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The value may grow between the size query and the read. ERROR_MORE_DATA updates `size`, so
    // up to four reads are tried before giving up.
    for (int attempt = 0; attempt < 4; ++attempt) {
        v.data.resize(size);
        LSTATUS rc = ::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &v.type, v.data.data(), &size);
        if (rc == ERROR_SUCCESS) {
            // Shrinks the buffer to the bytes actually returned.
            v.data.resize(size);
            return v;
        }
        if (rc != ERROR_MORE_DATA) return std::nullopt;
    }
    return std::nullopt;
}

bool TTweakKey::HasValue(const std::wstring& name) const {
    return ::RegQueryValueExW(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::optional<std::wstring> TTweakKey::ReadText(const std::wstring& name) const {
    std::optional<TRegValue> v = Get(name);
    // A missing value reads as empty text here, while ReadNumber gives nullopt for it.
    if (!v) return std::wstring();
    if (IsText(v->type)) return TextOf(*v);
    if (v->type == REG_DWORD || v->type == REG_QWORD) {
        // A DWORD or QWORD with the wrong byte count makes ReadNumber fail, and then this read
        // gives nullopt as well.
        std::optional<long long> n = ReadNumber(name);
        if (n) return std::to_wstring(*n);
    }
    return std::nullopt;
}

std::optional<long long> TTweakKey::ReadNumber(const std::wstring& name) const {
    std::optional<TRegValue> v = Get(name);
    if (!v) return std::nullopt;
    if (IsText(v->type)) return ParseDecimal(TextOf(*v));
    const bool sized = (v->type == REG_DWORD && v->data.size() == 4) || (v->type == REG_QWORD && v->data.size() == 8) ||
                       (v->type == REG_BINARY && !v->data.empty() && v->data.size() <= 8);
    if (!sized) return std::nullopt;
    unsigned long long n = 0;
    // Bytes are stored low first, so the loop runs from the last byte. For example, {0x34, 0x12}
    // gives 0x1234, and shorter binaries are zero-extended.
    for (size_t i = v->data.size(); i-- > 0;) n = (n << 8) | v->data[i];
    // A DWORD is unsigned, so 0xFFFFFFFF reads as 4294967295, not -1. A QWORD or an 8-byte binary
    // with the top bit set reads as negative.
    if (v->type == REG_DWORD) return static_cast<long long>(static_cast<DWORD>(n));
    return static_cast<long long>(n);
}

bool TTweakKey::Set(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    return ::RegSetValueExW(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool TTweakKey::WriteText(const std::wstring& name, const std::wstring& text) {
    std::optional<TRegValue> old = Get(name);
    if (old && !IsText(old->type)) {
        // A non-text value keeps its number type when the text parses. WriteNumber calls back here
        // only for a text value, so the two never loop.
        if (std::optional<long long> n = ParseDecimal(text)) return WriteNumber(name, *n);
    }
    const DWORD type = old && old->type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ;
    // The size counts the terminating null.
    return Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool TTweakKey::WriteNumber(const std::wstring& name, long long number) {
    std::optional<TRegValue> old = Get(name);
    if (old && IsText(old->type)) return WriteText(name, std::to_wstring(number));
    if (old && (old->type == REG_QWORD || (old->type == REG_BINARY && !old->data.empty() && old->data.size() <= 8))) {
        std::vector<BYTE> bytes(old->data.size());
        // This keeps the stored width, lowest byte first. A 3-byte binary given 0x01020304 stores
        // {04, 03, 02}, and the top byte is lost.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(static_cast<unsigned long long>(number) >> (8 * i));
        return Set(name, old->type, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    // Missing values and any other stored type become a DWORD, keeping only the low 32 bits.
    const DWORD dw = static_cast<DWORD>(number);
    return Set(name, REG_DWORD, &dw, sizeof dw);
}

bool TTweakKey::WriteBinary(const std::wstring& name, const std::vector<BYTE>& bytes) {
    return Set(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool TTweakKey::Delete(const std::wstring& name) {
    LSTATUS rc = ::RegDeleteValueW(key_.get(), name.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

} // namespace kvn::tweaks
