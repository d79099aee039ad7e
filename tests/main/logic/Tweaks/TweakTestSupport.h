/*
 * Builds a per-test registry sandbox for the tweak code. ScratchTweaks points the environment's
 * redirect prefix at a scratch key under HKEY_CURRENT_USER, and points its programs folder and
 * boot file into a scratch directory, so that ReadTweaks and WriteTweaks work on copies. MakeKey,
 * Set, Get and KeyExists find their keys through PlaceOf with that same redirect. Dump walks the
 * whole scratch tree into a map from "key|name" to value. Differences compares two dumps, which
 * lets a test prove that a call changed exactly the entries it expects. Sz, Dword and Binary build
 * values in the raw byte form the registry stores.
 */
#pragma once
// A scratch copy of the tweaks' keys: every key of the table lies below the
// test's scratch key, HKCU\Software\KeelhavenTest\<test>\<HKCU|HKLM|...>.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logic/Tweaks/Tweaks.h"
#include "support/TestSupport.h"

namespace tweaktest {

using kvn::tweaks::TRegValue;
using kvn::tweaks::TRoot;

inline constexpr kvn::TWindowsVersion kXP{VER_PLATFORM_WIN32_NT, 5, 1, 2600};
inline constexpr kvn::TWindowsVersion k2000{VER_PLATFORM_WIN32_NT, 5, 0, 2195};
inline constexpr kvn::TWindowsVersion k98{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998};

// Stores the text with its terminating null: L"400" is 4 wide characters, 8 bytes. Pass
// REG_EXPAND_SZ to get an expandable string with the same bytes.
inline TRegValue Sz(const std::wstring& text, DWORD type = REG_SZ) {
    TRegValue v{type, {}};
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    v.data.assign(p, p + (text.size() + 1) * sizeof(wchar_t));
    return v;
}
inline TRegValue Dword(DWORD n) {
    TRegValue v{REG_DWORD, std::vector<BYTE>(4)};
    // Low byte first: Dword(15) gives {15,0,0,0} and Dword(0x100) gives {0,1,0,0}.
    for (int i = 0; i < 4; ++i) v.data[i] = static_cast<BYTE>(n >> (8 * i));
    return v;
}
inline TRegValue Binary(std::vector<BYTE> bytes) { return {REG_BINARY, std::move(bytes)}; }

// Every value below a key: "sub\key|name" -> value.
using TDump = std::map<std::wstring, TRegValue>;

// The entries that differ between two dumps, by "key|name".
inline std::vector<std::wstring> Differences(const TDump& a, const TDump& b) {
    std::vector<std::wstring> out;
    // Collects the entries of a that are missing from b or hold another value, then the entries
    // found only in b. A key that was made or deleted shows through its "\" entry. Equal dumps
    // give an empty list, which compares equal to kNone.
    for (const auto& [k, v] : a)
        if (!b.contains(k) || !(b.at(k) == v)) out.push_back(k);
    for (const auto& [k, v] : b)
        if (!a.contains(k)) out.push_back(k);
    return out;
}
inline const std::vector<std::wstring> kNone;

class ScratchTweaks {
public:
    explicit ScratchTweaks(kvn::TWindowsVersion version) {
        env.version = version;
        // The redirect prefix is the scratch key that Dump walks, so everything the tweak code
        // writes there shows up in a dump.
        env.redirect.prefix = key_.subkey();
        env.programsFolder = dir_ / L"Programs";
        env.bootFile = dir_ / L"msdos.sys";
    }

    std::wstring KeyPath(TRoot root, const std::wstring& key) const {
        // Gives the path that PlaceOf assigns to this root and key under the redirect. Every
        // helper here opens that path relative to HKEY_CURRENT_USER.
        return kvn::tweaks::PlaceOf(env.redirect, root, key).key;
    }
    // Creates the key along with any missing parent keys. It closes the handle only if one was
    // returned.
    void MakeKey(TRoot root, const std::wstring& key) const {
        HKEY k = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(root, key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                          nullptr);
        if (k) ::RegCloseKey(k);
    }
    void Set(TRoot root, const std::wstring& key, const std::wstring& name, const TRegValue& v) const {
        HKEY k = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(root, key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                          nullptr);
        ::RegSetValueExW(k, name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
        ::RegCloseKey(k);
    }
    std::optional<TRegValue> Get(TRoot root, const std::wstring& key, const std::wstring& name) const {
        // Returns nullopt when the key cannot be opened; otherwise it returns whatever
        // TTweakKey::Get gives for the name.
        auto k = kvn::tweaks::TTweakKey::OpenForReading({HKEY_CURRENT_USER, KeyPath(root, key)});
        if (!k) return std::nullopt;
        return k->Get(name);
    }
    bool KeyExists(TRoot root, const std::wstring& key) const {
        return kvn::tweaks::TTweakKey::OpenForReading({HKEY_CURRENT_USER, KeyPath(root, key)}).has_value();
    }
    TDump Dump() const {
        TDump all;
        // Starts with an empty relative path, so the scratch key's own entry is "\" and a child's
        // values appear as "\child|name".
        DumpKey(key_.subkey(), L"", all);
        return all;
    }

    kvn::tweaks::TTweakEnvironment env;

private:
    static void DumpKey(const std::wstring& path, const std::wstring& rel, TDump& out) {
        HKEY k = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
        // Every key that opens gets an entry with an empty value, so a key made without values
        // still shows in Differences.
        out[rel + L"\\"] = {};   // the key itself, so made keys show
        wchar_t name[512];
        for (DWORD i = 0;; ++i) {
            DWORD n = 512, type = 0, size = 0;
            // The first call passes no data buffer; it only learns the value's size.
            if (::RegEnumValueW(k, i, name, &n, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
            TRegValue v{type, std::vector<BYTE>(size)};
            // The first call replaced n with the length of the name, so n is reset to the buffer
            // size before the data is fetched.
            n = 512;
            ::RegEnumValueW(k, i, name, &n, nullptr, &type, v.data.data(), &size);
            out[rel + L"|" + name] = v;
        }
        for (DWORD i = 0;; ++i) {
            DWORD n = 512;
            if (::RegEnumKeyExW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            // Recurses into each subkey, extending both the full path and the relative one, for
            // example "\a" and then "\a\b".
            DumpKey(path + L"\\" + name, rel + L"\\" + name, out);
        }
        ::RegCloseKey(k);
    }

    kvtest::ScratchKey key_;
    kvtest::ScratchDir dir_;
};

} // namespace tweaktest
