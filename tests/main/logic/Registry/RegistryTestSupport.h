/*
 * Sandbox gives each test one scratch key and one scratch folder, and builds ScanOptions whose
 * roots, class root, 32-bit view, protection rule and probe all point into them. Its Set and
 * SetRaw write values below the key, and HasValue and HasKey read it back. LinkKey adds a registry
 * link key for the life of the object and removes only the link itself. FakeDrives changes drive
 * types only and leaves name lookups to the system probe.
 */
#pragma once
// A scratch registry subtree with the cleaner's roots pointed at it, sandbox
// folders for the files its values name, and a file system whose drives R:
// and N: are removable and network drives.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Functions.h"
#include "core/Handles.h"
#include "logic/Registry/RegistryKeys.h"
#include "logic/Registry/RegistryScan.h"
#include "support/TestSupport.h"

namespace regtest {

class FakeDrives final : public kv::PathProbe {
public:
    // Only R and N are faked. Every other letter, and every name lookup, goes to a fresh
    // SystemPathProbe.
    UINT DriveType(wchar_t letter) override {
        if (letter == L'R') return DRIVE_REMOVABLE;
        if (letter == L'N') return DRIVE_REMOTE;
        return kv::SystemPathProbe().DriveType(letter);
    }
    Lookup LookUp(const std::wstring& name) override { return kv::SystemPathProbe().LookUp(name); }
};

// Each "<S>" is replaced by scratch as is, and the search restarts from the start of the text
// after every replacement.
inline std::wstring Expand(std::wstring text, const std::wstring& scratch) {
    for (size_t p; (p = text.find(L"<S>")) != std::wstring::npos;) text.replace(p, 3, scratch);
    return text;
}

struct Sandbox {
    kvtest::ScratchKey key;
    kvtest::ScratchDir dir;
    FakeDrives drives;

    std::wstring Values() const { return key.subkey() + L"\\Values"; }
    std::wstring Classes() const { return key.subkey() + L"\\CLSID"; }

    // files points at this Sandbox's drives member, so the options must not outlive the Sandbox.
    kvn::registry::ScanOptions Options(bool advanced) {
        kvn::registry::ScanOptions o;
        o.advanced = advanced;
        o.roots = {{L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, Values()}};
        o.classRoot = {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, Classes()};
        // In the sandbox, System32 stands for the 64-bit folder and SysWOW64 for what 32-bit
        // programs see in its place.
        o.view = {dir / L"System32", dir / L"SysWOW64"};
        // The rule pairs the Protected folder with the *.tmp junk mask; the "junk" and "guarded"
        // cases of ClassifiesStringValues depend on it.
        o.rules.emplace(std::vector<std::wstring>{dir / L"Protected"},
                        kvn::TJunkMasks(std::vector<std::wstring>{L"*.tmp"}));
        o.files = &drives;
        return o;
    }

    // A value of any type below the scratch key ("" names the default value).
    void Set(const std::wstring& rel, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ) const {
        // The byte count includes the terminating null character.
        SetRaw(rel, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    // RegCreateKeyExW creates any missing keys on the path. An empty name is passed as null, which
    // writes the key's default value.
    void SetRaw(const std::wstring& rel, const std::wstring& name, DWORD type, const void* data, size_t bytes) const {
        kv::RegKey k;
        const std::wstring path = rel.empty() ? key.subkey() : key.subkey() + L"\\" + rel;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr);
        ::RegSetValueExW(k.get(), name.empty() ? nullptr : name.c_str(), 0, type, static_cast<const BYTE*>(data),
                         static_cast<DWORD>(bytes));
    }
    // Returns true only when the key opens and the named value exists in it.
    bool HasValue(const std::wstring& rel, const std::wstring& name) const {
        kv::RegKey k;
        const std::wstring path = rel.empty() ? key.subkey() : key.subkey() + L"\\" + rel;
        return ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, k.put()) == ERROR_SUCCESS &&
               ::RegQueryValueExW(k.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
    bool HasKey(const std::wstring& rel) const {
        kv::RegKey k;
        return ::RegOpenKeyExW(HKEY_CURRENT_USER, (key.subkey() + L"\\" + rel).c_str(), 0, KEY_READ, k.put()) ==
               ERROR_SUCCESS;
    }
};

// A link key below HKEY_CURRENT_USER that leads to a registry name
// ("\REGISTRY\USER\..."); the link itself (not its target) goes with the object.
class LinkKey {
public:
    // The target is stored as a REG_LINK value named SymbolicLinkValue, with its byte count
    // excluding the terminating null. A failure throws, so no test runs without its link.
    LinkKey(std::wstring path, const std::wstring& target) : path_(std::move(path)) {
        kv::RegKey k;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, k.put(), nullptr) != ERROR_SUCCESS ||
            ::RegSetValueExW(k.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                             static_cast<DWORD>(target.size() * sizeof(wchar_t))) != ERROR_SUCCESS)
            throw std::runtime_error("cannot make the link key");
    }
    // The key is opened with REG_OPTION_OPEN_LINK so that the link, not its target, is deleted.
    // The delete goes through NtDeleteKey, looked up in ntdll at run time; if either step fails,
    // nothing is deleted.
    ~LinkKey() {
        using DeleteKey = LONG(NTAPI*)(HANDLE);
        const auto deleteKey =
            reinterpret_cast<DeleteKey>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey"));
        kv::RegKey k;
        if (deleteKey &&
            ::RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), REG_OPTION_OPEN_LINK, DELETE, k.put()) == ERROR_SUCCESS)
            deleteKey(k.get());
    }
    // Copies are barred so that only one object ever deletes a given link.
    LinkKey(const LinkKey&) = delete;
    LinkKey& operator=(const LinkKey&) = delete;

private:
    std::wstring path_;
};

// The registry's name of a key below HKEY_CURRENT_USER.
inline std::wstring UserKeyName(const std::wstring& path) {
    // For example, "S\\Values" becomes "\REGISTRY\USER\<SID>\S\Values".
    return L"\\REGISTRY\\USER\\" + kvn::registry::CurrentUserSid() + L"\\" + path;
}

} // namespace regtest
