/*
 * Walks the chosen registry roots depth first and judges every REG_SZ value with JudgeText.
 * Missing files always become findings, and malformed strings only in advanced mode. Advanced mode
 * first checks the class server entries under the class root. Roots are compared by their
 * upper-cased \REGISTRY names, so a key reached through two roots is walked once. A later
 * duplicate root is skipped, a chosen root inside the one being walked is left for its own turn,
 * and a link key leading into any chosen root is not followed. A single Walk is shared across
 * ClassServers and every Root call, so the probe cache, stop flag and buffers carry across them.
 * Standard exceptions end the scan and become result.error.
 */
#include "logic/Registry/RegistryScan.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Registry/RegistryKeys.h"

namespace kvn::registry {
namespace {

// 16 × 2^20 bytes of data. Past that, a growing value is no longer re-read.
constexpr size_t kMaxText = 16u << 20;   // longer strings name no file

// Whether a registry name is `outer` or lies below it (both upper-cased).
bool Within(const std::wstring& name, const std::wstring& outer) {
    // "\REGISTRY\MACHINE\SOFTWARE" is within "\REGISTRY\MACHINE", but "\REGISTRY\MACHINEX" is not.
    // An empty outer never contains anything.
    return !outer.empty() && name.size() >= outer.size() && name.compare(0, outer.size(), outer) == 0 &&
           (name.size() == outer.size() || name[outer.size()] == L'\\');
}

// Where a link key leads (a registry name), when the key opened as itself is one.
std::optional<std::wstring> LinkTarget(HKEY key) {
    // Only a SymbolicLinkValue of type REG_LINK counts.
    DWORD type = 0, bytes = 0;
    if (::RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_LINK)
        return std::nullopt;
    // The extra character keeps room past the reported size.
    std::vector<BYTE> data(bytes + sizeof(wchar_t));
    if (::RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return kv::UpperCase(StringData(data.data(), bytes));
}

struct KeyCounts {
    DWORD subkeys = 0, maxSubkey = 0, values = 0, maxValueName = 0, maxData = 0;
};

bool QueryCounts(HKEY key, KeyCounts& c) {
    return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &c.subkeys, &c.maxSubkey, nullptr, &c.values,
                              &c.maxValueName, &c.maxData, nullptr, nullptr) == ERROR_SUCCESS;
}

class Walk {
public:
    // names_ is computed once, in root order. A root whose name cannot be formed gets an empty
    // entry, which the duplicate and containment checks ignore.
    Walk(const ScanOptions& options, ScanResult& result)
        : options_(options), result_(result), probe_(options.files ? *options.files : kv::SystemPathProbe()),
          rules_(options.rules ? *options.rules : TSafetyRules(MainProtectedFolders(), {})) {
        for (const RegistryRoot& root : options.roots) names_.push_back(RegistryName(root));
    }

    // Checks each class's server subkeys, matched by name ignoring case. A class with one or more
    // servers naming a missing file yields one finding per such server. The 32-bit view follows
    // the class path.
    void ClassServers() {
        const RegistryRoot& root = options_.classRoot;
        const std::wstring classesPath = FromRoot(root.path);
        kv::RegKey classes;
        if (!root.key || ::RegOpenKeyExW(root.key, classesPath.c_str(), 0, KEY_READ, classes.put()) != ERROR_SUCCESS)
            return;
        const bool view32 = IsWow64KeyPath(classesPath);
        for (const std::wstring& name : SubkeyNames(classes.get())) {
            if (!KeepGoing()) return;
            if (name.empty()) continue;
            if (options_.onKey) options_.onKey(root.name + L"\\" + JoinKey(classesPath, name));
            kv::RegKey cls;
            if (::RegOpenKeyExW(classes.get(), name.c_str(), 0, KEY_READ, cls.put()) != ERROR_SUCCESS) continue;
            const std::vector<std::wstring> servers = SubkeyNames(cls.get());
            for (const wchar_t* wanted : kServerKeys) {
                const auto server = std::find_if(servers.begin(), servers.end(),
                                                 [&](const std::wstring& n) { return kv::SameText(n, wanted); });
                std::wstring data;
                if (server == servers.end() || !ReadDefaultString(cls.get(), *server, data)) continue;
                // Only missing files are recorded here. Malformed server text is not a finding.
                if (JudgeText(data, view32, options_.view, probe_) == kv::kCmdMissing)
                    Add({.kind = FindingKind::ClassServer, .rootName = root.name, .root = root.key,
                         .keyPath = classesPath, .valueName = name, .serverKey = *server, .data = data,
                         .verdict = kv::kCmdMissing, .view32 = view32});
            }
        }
    }

    // The root at this index of the chosen roots.
    void Root(size_t index) {
        const RegistryRoot& root = options_.roots[index];
        if (!root.key) return;
        const std::wstring& name = names_[index];
        inner_.clear();
        // A root equal to an earlier one is skipped entirely. Roots strictly inside this one are
        // collected so Key can skip them. With the default roots, walking HKEY_USERS skips the
        // current user's SID subkey, because HKEY_CURRENT_USER was walked first.
        for (size_t j = 0; j < names_.size(); ++j) {
            if (j == index || names_[j].empty() || name.empty()) continue;
            if (names_[j] == name && j < index) return;   // the same key, walked already
            if (names_[j].size() > name.size() && Within(names_[j], name)) inner_.push_back(names_[j]);
        }
        // Formed from the root key alone, because the paths Key passes to InnerRoot are relative
        // to the root key.
        base_ = RegistryName({root.name, root.key, L""});
        const std::wstring path = FromRoot(root.path);
        kv::RegKey opened;
        // An empty path walks the predefined root key itself.
        if (!path.empty() && ::RegOpenKeyExW(root.key, path.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS)
            return;
        const HKEY key = path.empty() ? root.key : opened.get();
        if (KeyCounts counts; QueryCounts(key, counts)) Key(root, key, path, counts);
    }

    bool Stopped() const { return stopped_; }

private:
    // Once the callback says stop, every later call returns false without asking it again.
    bool KeepGoing() {
        if (!stopped_ && options_.keepGoing && !options_.keepGoing()) stopped_ = true;
        return !stopped_;
    }

    // A key below the root that is another chosen root: walked under that name.
    bool InnerRoot(const std::wstring& path) const {
        // Upper-cased so it compares with the names in inner_.
        if (inner_.empty() || base_.empty()) return false;
        const std::wstring name = base_ + L"\\" + kv::UpperCase(path);
        return std::find(inner_.begin(), inner_.end(), name) != inner_.end();
    }

    bool InChosenRoot(const std::wstring& name) const {
        return std::any_of(names_.begin(), names_.end(), [&](const std::wstring& n) { return Within(name, n); });
    }

    // Subkeys are walked and recursed into first, then this key's values are judged.
    void Key(const RegistryRoot& root, HKEY key, const std::wstring& path, const KeyCounts& counts) {
        if (options_.onKey) options_.onKey(path.empty() ? root.name : root.name + L"\\" + path);
        for (const std::wstring& name : SubkeyNames(key, counts.subkeys, counts.maxSubkey)) {
            if (!KeepGoing()) return;
            if (name.empty()) continue;
            const std::wstring subPath = JoinKey(path, name);
            if (InnerRoot(subPath)) continue;
            // Opened as itself: a link key holds where it leads and nothing else.
            kv::RegKey sub;
            KeyCounts subCounts;
            // Opened without following a link, so a link key can be recognised by its single
            // value.
            if (::RegOpenKeyExW(key, name.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, sub.put()) != ERROR_SUCCESS ||
                !QueryCounts(sub.get(), subCounts))
                continue;
            if (subCounts.subkeys == 0 && subCounts.values == 1)
                if (const std::optional<std::wstring> target = LinkTarget(sub.get())) {
                    // A link into a chosen root is skipped; elsewhere it is reopened normally and
                    // walked through.
                    if (InChosenRoot(*target)) continue;   // walked where it lives
                    if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, sub.put()) != ERROR_SUCCESS ||
                        !QueryCounts(sub.get(), subCounts))
                        continue;
                }
            Key(root, sub.get(), subPath, subCounts);
        }
        Values(root, key, path, counts);
    }

    // The name and data buffers are sized from this key's reported maxima and only ever grow, so
    // they are reused across keys.
    void Values(const RegistryRoot& root, HKEY key, const std::wstring& path, const KeyCounts& counts) {
        if (counts.values == 0) return;
        const bool view32 = IsWow64KeyPath(path);
        if (name_.size() < counts.maxValueName + 2) name_.resize(counts.maxValueName + 2);
        if (data_.size() < counts.maxData + sizeof(wchar_t)) data_.resize(counts.maxData + sizeof(wchar_t));
        for (DWORD i = 0;; ++i) {
            if (!KeepGoing()) return;
            DWORD nameLen = static_cast<DWORD>(name_.size()), type = 0, bytes = static_cast<DWORD>(data_.size());
            const LSTATUS rc = ::RegEnumValueW(key, i, name_.data(), &nameLen, nullptr, &type, data_.data(), &bytes);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            // Only a REG_SZ value that outgrew the buffer is retried. The data buffer grows to
            // twice its size plus 4096 bytes, for example from 100 to 4296 bytes, and --i repeats
            // the same index. Once the buffer reaches kMaxText, the value is skipped.
            if (rc == ERROR_MORE_DATA && type == REG_SZ && data_.size() < kMaxText) {
                // Grew since the key was asked: ask again with room.
                name_.resize(std::max<size_t>(name_.size(), 16384));
                data_.resize(data_.size() * 2 + 4096);
                --i;
                continue;
            }
            // Other types are never judged, including REG_EXPAND_SZ.
            if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
            text_ = StringData(data_.data(), bytes);
            const int verdict = JudgeText(text_, view32, options_.view, probe_);
            if (verdict == kv::kCmdMissing || (verdict == kv::kCmdMalformed && options_.advanced))
                Add({.kind = FindingKind::Value, .rootName = root.name, .root = root.key, .keyPath = path,
                     .valueName = std::wstring(name_.data(), nameLen), .data = text_, .verdict = verdict,
                     .view32 = view32});
        }
    }

    // The text as the program that owns the value reads it.
    std::wstring FileText(const Finding& f) const {
        return f.view32 ? As32BitProgramSees(f.data, options_.view) : f.data;
    }

    // Outside advanced mode every finding gets level 0. Malformed strings are always 2. Otherwise
    // the file is rated as the owning program sees it.
    void Add(Finding finding) {
        if (!options_.advanced) finding.safety = 0;
        else if (finding.verdict == kv::kCmdMalformed) finding.safety = 2;
        else finding.safety = RateNamedFile(FileText(finding), rules_);
        result_.findings.push_back(std::move(finding));
    }

    const ScanOptions& options_;
    ScanResult& result_;
    CachedPathProbe probe_;
    const TSafetyRules rules_;
    std::vector<std::wstring> names_;   // registry names of the chosen roots, in their order
    std::wstring base_;                 // of the root key being walked
    std::vector<std::wstring> inner_;   // chosen roots that lie inside it
    bool stopped_ = false;
    std::wstring name_, text_;
    std::vector<BYTE> data_;
};

} // namespace

// HKEY_CURRENT_USER is listed before HKEY_USERS, so its keys are walked under its own name and
// then skipped inside HKEY_USERS.
std::vector<RegistryRoot> DefaultRoots() {
    return {{L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, L""},
            {L"HKEY_USERS", HKEY_USERS, L""},
            {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, L""}};
}

RegistryRoot DefaultClassRoot() { return {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID"}; }

// Gives the kernel name of the root, upper-cased. Any other predefined key, or an unreadable
// current-user SID, gives an empty name.
std::wstring RegistryName(const RegistryRoot& root) {
    std::wstring name;
    if (root.key == HKEY_LOCAL_MACHINE) name = L"\\REGISTRY\\MACHINE";
    else if (root.key == HKEY_USERS) name = L"\\REGISTRY\\USER";
    else if (root.key == HKEY_CURRENT_USER) {
        const std::wstring sid = CurrentUserSid();
        if (sid.empty()) return {};
        name = L"\\REGISTRY\\USER\\" + sid;
    } else return {};
    if (const std::wstring path = FromRoot(root.path); !path.empty()) name += L"\\" + path;
    return kv::UpperCase(name);
}

std::wstring Finding::KeyText() const { return keyPath.empty() ? rootName : rootName + L"\\" + keyPath; }

// Class servers are checked before any root. The stop flag is checked between roots and within the
// walk.
ScanResult ScanRegistry(const ScanOptions& options) {
    ScanResult result;
    try {
        Walk walk(options, result);
        if (options.advanced) walk.ClassServers();
        for (size_t i = 0; i < options.roots.size(); ++i) {
            if (walk.Stopped()) break;
            walk.Root(i);
        }
        result.stopped = walk.Stopped();
    } catch (const std::exception& e) {
        result.error = kv::AnsiToWide(e.what());
    }
    return result;
}

} // namespace kvn::registry
