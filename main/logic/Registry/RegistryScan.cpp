#include "logic/Registry/RegistryScan.h"

#include <algorithm>
#include <exception>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Registry/RegistryKeys.h"

namespace kvn::registry {
namespace {

constexpr size_t kMaxText = 16u << 20;   // longer strings name no file

class Walk {
public:
    Walk(const ScanOptions& options, ScanResult& result)
        : options_(options), result_(result), probe_(options.files ? *options.files : kv::SystemPathProbe()),
          rate_(options.rate ? options.rate : DefaultFileRating()) {}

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
                if (JudgeText(data, view32, options_.view, probe_) == kv::kCmdMissing)
                    Add({.kind = FindingKind::ClassServer, .rootName = root.name, .root = root.key,
                         .keyPath = classesPath, .valueName = name, .serverKey = *server, .data = data,
                         .verdict = kv::kCmdMissing, .view32 = view32});
            }
        }
    }

    void Root(const RegistryRoot& root) {
        if (!root.key) return;
        const std::wstring path = FromRoot(root.path);
        if (path.empty()) {
            Key(root, root.key, path);
            return;
        }
        kv::RegKey key;
        if (::RegOpenKeyExW(root.key, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS)
            Key(root, key.get(), path);
    }

    bool Stopped() const { return stopped_; }

private:
    bool KeepGoing() {
        if (!stopped_ && options_.keepGoing && !options_.keepGoing()) stopped_ = true;
        return !stopped_;
    }

    void Key(const RegistryRoot& root, HKEY key, const std::wstring& path) {
        if (options_.onKey) options_.onKey(path.empty() ? root.name : root.name + L"\\" + path);
        for (const std::wstring& name : SubkeyNames(key)) {
            if (!KeepGoing()) return;
            if (name.empty()) continue;
            kv::RegKey sub;
            if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, sub.put()) == ERROR_SUCCESS)
                Key(root, sub.get(), JoinKey(path, name));
        }
        Values(root, key, path);
    }

    void Values(const RegistryRoot& root, HKEY key, const std::wstring& path) {
        DWORD count = 0, maxName = 0, maxData = 0;
        if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, &maxData,
                               nullptr, nullptr) != ERROR_SUCCESS)
            return;
        if (count == 0) return;
        const bool view32 = IsWow64KeyPath(path);
        if (name_.size() < maxName + 2) name_.resize(maxName + 2);
        if (data_.size() < maxData + sizeof(wchar_t)) data_.resize(maxData + sizeof(wchar_t));
        for (DWORD i = 0;; ++i) {
            if (!KeepGoing()) return;
            DWORD nameLen = static_cast<DWORD>(name_.size()), type = 0, bytes = static_cast<DWORD>(data_.size());
            const LSTATUS rc = ::RegEnumValueW(key, i, name_.data(), &nameLen, nullptr, &type, data_.data(), &bytes);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            if (rc == ERROR_MORE_DATA && type == REG_SZ && data_.size() < kMaxText) {
                // Grew since the key was asked: ask again with room.
                name_.resize(std::max<size_t>(name_.size(), 16384));
                data_.resize(data_.size() * 2 + 4096);
                --i;
                continue;
            }
            if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
            text_ = StringData(data_.data(), bytes);
            const int verdict = JudgeText(text_, view32, options_.view, probe_);
            if (verdict == kv::kCmdMissing || (verdict == kv::kCmdMalformed && options_.advanced))
                Add({.kind = FindingKind::Value, .rootName = root.name, .root = root.key, .keyPath = path,
                     .valueName = std::wstring(name_.data(), nameLen), .data = text_, .verdict = verdict,
                     .view32 = view32});
        }
    }

    void Add(Finding finding) {
        if (!options_.advanced) finding.safety = 0;
        else if (finding.verdict == kv::kCmdMalformed) finding.safety = 2;
        else finding.safety = RateNamedFile(finding.view32 ? As32BitProgramSees(finding.data, options_.view)
                                                           : finding.data,
                                            rate_);
        result_.findings.push_back(std::move(finding));
    }

    const ScanOptions& options_;
    ScanResult& result_;
    CachedPathProbe probe_;
    FileRating rate_;
    bool stopped_ = false;
    std::wstring name_, text_;
    std::vector<BYTE> data_;
};

} // namespace

std::vector<RegistryRoot> DefaultRoots() {
    return {{L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, L""},
            {L"HKEY_USERS", HKEY_USERS, L""},
            {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, L""}};
}

RegistryRoot DefaultClassRoot() { return {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID"}; }

std::wstring Finding::KeyText() const { return keyPath.empty() ? rootName : rootName + L"\\" + keyPath; }

ScanResult ScanRegistry(const ScanOptions& options) {
    ScanResult result;
    try {
        Walk walk(options, result);
        if (options.advanced) walk.ClassServers();
        for (const RegistryRoot& root : options.roots) {
            if (walk.Stopped()) break;
            walk.Root(root);
        }
        result.stopped = walk.Stopped();
    } catch (const std::exception& e) {
        result.error = kv::AnsiToWide(e.what());
    }
    return result;
}

} // namespace kvn::registry
