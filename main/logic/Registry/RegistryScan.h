#pragma once
// The registry cleaner's walk: string values under the chosen roots that name
// a missing file (in advanced mode also malformed references), and in
// advanced mode class registrations whose server file is missing. Keys are
// opened for reading only. Every key is met once: a root that lies inside
// another chosen root (HKEY_CURRENT_USER is HKEY_USERS\<the user's SID>) is
// walked under its own name only, and a link key whose target lies in a
// chosen root is passed by (the target is walked where it lives).
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logic/Registry/RegistryJudge.h"

namespace kvn::registry {

// Where a walk starts: a root key, shown by its name, and the key below it
// (empty: the whole root). Tests start below a scratch key.
struct RegistryRoot {
    std::wstring name;   // "HKEY_CURRENT_USER", "HKEY_USERS", "HKEY_LOCAL_MACHINE"
    HKEY key = nullptr;
    std::wstring path;
};
std::vector<RegistryRoot> DefaultRoots();   // HKCU, HKU, HKLM, in this order
RegistryRoot DefaultClassRoot();            // HKLM "Software\Classes\CLSID"
// The registry's own name of the root's key ("\REGISTRY\USER\<SID>\Software"),
// upper-cased; empty for a root key other than HKCU, HKU and HKLM.
std::wstring RegistryName(const RegistryRoot& root);

// Names of the server subkeys of a class, in the order they are looked at.
inline constexpr const wchar_t* kServerKeys[] = {L"InProcServer32", L"InProcServer", L"LocalServer",
                                                 L"LocalServer32"};

enum class FindingKind {
    Value,         // a string value: removal deletes that value only
    ClassServer,   // a class's server entry: removal deletes the class key
};

struct Finding {
    FindingKind kind = FindingKind::Value;
    std::wstring rootName;
    HKEY root = nullptr;
    std::wstring keyPath;     // below the root, no leading backslash; for a class, the classes key
    std::wstring valueName;   // the value's name ("" is the default value); for a class, its key name
    std::wstring serverKey;   // for a class: the server subkey that names the missing file
    std::wstring data;        // the text as read
    int verdict = kv::kCmdMissing;   // kCmdMissing, or kCmdMalformed (advanced mode only)
    int safety = 0;                  // 0 safe, 1 warning, 2 critical
    bool view32 = false;             // judged as a 32-bit program sees the files

    // Root name, a backslash and the key path: the row text.
    std::wstring KeyText() const;
    // Malformed references are listed but never ticked for the user.
    bool Preselectable() const { return verdict != kv::kCmdMalformed; }
};

struct ScanOptions {
    bool advanced = false;
    std::vector<RegistryRoot> roots = DefaultRoots();
    RegistryRoot classRoot = DefaultClassRoot();
    FileView view = FileView::OfThisSystem();
    // The safety rating of advanced mode. None: the running program's
    // protected folders and no junk masks.
    std::optional<TSafetyRules> rules;
    kv::PathProbe* files = nullptr;        // the file system (null: the system's own); answers are cached
    // Asked at every key and value; false stops the walk (findings so far are kept).
    std::function<bool()> keepGoing;
    // The key being entered, as root name + "\" + key path, for the current-path display.
    std::function<void(const std::wstring&)> onKey;
};

struct ScanResult {
    std::vector<Finding> findings;
    bool stopped = false;   // keepGoing said no
    std::wstring error;     // the walk ended early on this failure; findings so far are kept
};

ScanResult ScanRegistry(const ScanOptions& options);

} // namespace kvn::registry
