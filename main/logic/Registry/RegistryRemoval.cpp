/*
 * Removes ticked findings in two passes around a single undo file. The first pass groups
 * class-server findings of the same class, reopens each entry with the access the delete needs,
 * re-reads and re-judges it, and saves what would go. All saved keys are then written to one undo
 * file, and if that fails nothing is deleted. The second pass deletes each plan only if the entry
 * still equals its saved copy. Progress is reported over 2 × n steps: first-pass steps are finding
 * indexes, and second-pass steps are spread over the remaining n.
 */
#include "logic/Registry/RegistryRemoval.h"

#include <optional>

#include "core/AppDir.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Registry/RegistryKeys.h"
#include "logic/WindowSetup.h"

namespace kvn::registry {
namespace {

// What deleting needs: a value from its key, a class key (with everything
// below it) from the classes key.
constexpr REGSAM kValueAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;
// RegDeleteTreeW is called on the classes key, so it needs write and DELETE rights there.
constexpr REGSAM kClassesAccess = KEY_READ | KEY_WRITE | DELETE;
constexpr REGSAM kClassAccess = KEY_READ | KEY_SET_VALUE | DELETE;

// The class name is kept in valueName, so this matches the same class under the same classes key.
// The server subkey may differ, which lets several server findings settle together.
bool SameClass(const Finding& a, const Finding& b) {
    return b.kind == FindingKind::ClassServer && a.root == b.root && kv::SameText(a.keyPath, b.keyPath) &&
           kv::SameText(a.valueName, b.valueName);
}

// What one removal step will delete, as saved for the undo file.
struct Plan {
    // Indexes into findings_; members[0] is the finding that started the plan.
    std::vector<size_t> members;   // the findings it settles
    // Points into the caller's span, which must outlive the Removal.
    const Finding* finding = nullptr;
    // Parents first; for a value plan, one key holding that one value.
    std::vector<SavedKey> saved;
};

class Removal {
public:
    // Uses options.files when given, otherwise the system's own probe.
    Removal(std::span<const Finding> findings, const RemoveOptions& options, RemoveResult& result)
        : findings_(findings), options_(options), result_(result),
          files_(options.files ? *options.files : kv::SystemPathProbe()) {}

    void Run() {
        const size_t steps = 2 * findings_.size();
        std::vector<bool> settled(findings_.size());
        std::vector<Plan> plans;
        for (size_t i = 0; i < findings_.size(); ++i) {
            if (settled[i]) continue;
            // Stopping during the first pass deletes nothing. Every plan made so far, and every
            // unsettled finding from here on, is marked Stopped.
            if (!KeepGoing(i, steps)) {
                // Nothing was deleted yet: whatever was not refused stays.
                for (const Plan& plan : plans) Settle(plan, RemoveOutcome::Stopped);
                for (size_t j = i; j < findings_.size(); ++j)
                    if (!settled[j]) result_.outcomes[j] = RemoveOutcome::Stopped;
                return;
            }
            Plan plan{{i}, &findings_[i], {}};
            if (findings_[i].kind == FindingKind::ClassServer)
                for (size_t j = i + 1; j < findings_.size(); ++j)
                    if (!settled[j] && SameClass(findings_[i], findings_[j])) plan.members.push_back(j);
            // Marked settled before preparing, so grouped findings are not planned again even when
            // the plan is refused.
            for (size_t m : plan.members) settled[m] = true;
            const std::optional<RemoveOutcome> refused =
                findings_[i].kind == FindingKind::Value ? PrepareValue(plan) : PrepareClass(plan);
            if (refused) Settle(plan, *refused);
            else plans.push_back(std::move(plan));
        }
        // When every finding was refused, no undo file is written and undoFile stays empty.
        if (plans.empty()) return;

        std::vector<SavedKey> undo;
        for (const Plan& plan : plans) undo.insert(undo.end(), plan.saved.begin(), plan.saved.end());
        result_.undoFile = WriteUndoFile(options_.undoFolder, undo, result_.error);
        // An empty name means the write failed; result_.error explains why.
        if (result_.undoFile.empty()) {
            for (const Plan& plan : plans) Settle(plan, RemoveOutcome::NotSaved);
            return;
        }
        for (size_t k = 0; k < plans.size(); ++k) {
            const Plan& plan = plans[k];
            // With 4 findings and 2 plans, the progress steps are 4 and then 6, out of 8.
            if (!KeepGoing(findings_.size() + k * findings_.size() / plans.size(), steps)) {
                for (; k < plans.size(); ++k) Settle(plans[k], RemoveOutcome::Stopped);
                return;
            }
            const RemoveOutcome outcome =
                plan.finding->kind == FindingKind::Value ? DeleteValue(plan) : DeleteClass(plan);
            Settle(plan, outcome);
            // saved.front() is the class key itself, because SaveKeyTree records parents first.
            if (outcome == RemoveOutcome::Removed && plan.finding->kind == FindingKind::ClassServer)
                result_.removedClassKeys.push_back(plan.saved.front().key);
        }
    }

private:
    // A null callback never stops the removal.
    bool KeepGoing(size_t done, size_t steps) const { return !options_.keepGoing || options_.keepGoing(done, steps); }

    // Every member gets the same outcome. A class plan of three findings adds 3 to `removed`.
    void Settle(const Plan& plan, RemoveOutcome outcome) {
        for (size_t m : plan.members) result_.outcomes[m] = outcome;
        if (outcome == RemoveOutcome::Removed) result_.removed += plan.members.size();
    }

    // A key or value that has vanished counts as AlreadyGone; any other error is Failed.
    static RemoveOutcome OpenFailure(LSTATUS rc) {
        return rc == ERROR_FILE_NOT_FOUND ? RemoveOutcome::AlreadyGone : RemoveOutcome::Failed;
    }

    // The 32-bit view is chosen again from the key path, as the scan chose it.
    bool StillJudged(const std::wstring& text, const std::wstring& keyPath, int verdict) {
        return JudgeText(text, IsWow64KeyPath(keyPath), options_.view, files_) == verdict;
    }

    std::optional<RemoveOutcome> PrepareValue(Plan& plan) {
        const Finding& f = *plan.finding;
        // Opened as the delete will open it: what cannot go is not saved.
        kv::RegKey key;
        if (LSTATUS rc = ::RegOpenKeyExW(f.root, FromRoot(f.keyPath).c_str(), 0, kValueAccess, key.put());
            rc != ERROR_SUCCESS)
            return OpenFailure(rc);
        SavedValue value;
        if (LSTATUS rc = ReadRawValue(key.get(), f.valueName, value); rc != ERROR_SUCCESS) return OpenFailure(rc);
        // Only REG_SZ values are removed. Any other type, or different text, means the value
        // changed since the scan.
        if (value.type != REG_SZ || StringData(value.data.data(), value.data.size()) != f.data)
            return RemoveOutcome::Changed;
        if (!StillJudged(f.data, f.keyPath, f.verdict)) return RemoveOutcome::NoLongerMissing;
        // Builds the undo file's key name from the root name, plus "\" and the path when there is
        // one.
        const std::wstring keyText = f.rootName + (FromRoot(f.keyPath).empty() ? L"" : L"\\" + FromRoot(f.keyPath));
        if (!FitsRegFile(keyText) || !FitsRegFile(f.valueName)) return RemoveOutcome::NotSaved;
        plan.saved.push_back({keyText, {std::move(value)}});
        return std::nullopt;
    }

    std::optional<RemoveOutcome> PrepareClass(Plan& plan) {
        const Finding& f = *plan.finding;
        // Opened as the delete will open them: what cannot go is not saved.
        kv::RegKey classes, cls;
        if (LSTATUS rc = ::RegOpenKeyExW(f.root, FromRoot(f.keyPath).c_str(), 0, kClassesAccess, classes.put());
            rc != ERROR_SUCCESS)
            return OpenFailure(rc);
        if (LSTATUS rc = ::RegOpenKeyExW(classes.get(), f.valueName.c_str(), 0, kClassAccess, cls.put());
            rc != ERROR_SUCCESS)
            return OpenFailure(rc);
        // Every ticked entry still holds what the scan found...
        for (size_t m : plan.members) {
            const Finding& member = findings_[m];
            // A missing default value compares unequal to the found text, so it also counts as
            // Changed.
            if (ServerText(cls.get(), member.serverKey) != member.data) return RemoveOutcome::Changed;
        }
        // ...and no server entry of the class names a file that is there.
        for (const std::wstring& server : SubkeyNames(cls.get())) {
            bool isServer = false;
            for (const wchar_t* name : kServerKeys) isServer = isServer || kv::SameText(server, name);
            if (!isServer) continue;
            const std::optional<std::wstring> text = ServerText(cls.get(), server);
            // An unreadable server entry keeps the class just as a present file would.
            if (!text || !StillJudged(*text, f.keyPath, kv::kCmdMissing)) return RemoveOutcome::ServerInUse;
        }
        if (!SaveKeyTree(cls.get(), ClassKeyText(f), plan.saved)) return RemoveOutcome::NotSaved;
        return std::nullopt;
    }

    // For example, "HKEY_LOCAL_MACHINE" + "\" + "Software\Classes\CLSID\{…}".
    static std::wstring ClassKeyText(const Finding& f) {
        const std::wstring path = FromRoot(f.keyPath);
        return f.rootName + L"\\" + JoinKey(path, f.valueName);
    }

    // nullopt when the server subkey or its string default value cannot be read.
    static std::optional<std::wstring> ServerText(HKEY cls, const std::wstring& server) {
        std::wstring text;
        if (!ReadDefaultString(cls, server, text)) return std::nullopt;
        return text;
    }

    RemoveOutcome DeleteValue(const Plan& plan) {
        const Finding& f = *plan.finding;
        kv::RegKey key;
        if (LSTATUS rc = ::RegOpenKeyExW(f.root, FromRoot(f.keyPath).c_str(), 0, kValueAccess, key.put());
            rc != ERROR_SUCCESS)
            return OpenFailure(rc);
        SavedValue now;
        if (LSTATUS rc = ReadRawValue(key.get(), f.valueName, now); rc != ERROR_SUCCESS) return OpenFailure(rc);
        // The whole raw value, including its type and bytes, must equal the copy in the undo file.
        if (now != plan.saved.front().values.front()) return RemoveOutcome::Changed;
        const LSTATUS rc = ::RegDeleteValueW(key.get(), f.valueName.c_str());
        return rc == ERROR_SUCCESS ? RemoveOutcome::Removed : OpenFailure(rc);
    }

    RemoveOutcome DeleteClass(const Plan& plan) {
        const Finding& f = *plan.finding;
        kv::RegKey classes;
        if (LSTATUS rc = ::RegOpenKeyExW(f.root, FromRoot(f.keyPath).c_str(), 0, kClassesAccess, classes.put());
            rc != ERROR_SUCCESS)
            return OpenFailure(rc);
        {
            // The class as it is now must be the class the undo file holds.
            kv::RegKey cls;
            if (LSTATUS rc = ::RegOpenKeyExW(classes.get(), f.valueName.c_str(), 0, kClassAccess, cls.put());
                rc != ERROR_SUCCESS)
                return OpenFailure(rc);
            std::vector<SavedKey> now;
            // The whole subtree is snapshotted again. Any difference, or a failed read, keeps the
            // class.
            if (!SaveKeyTree(cls.get(), ClassKeyText(f), now) || now != plan.saved) return RemoveOutcome::Changed;
        }
        // The inner block has already closed the class handle, and the tree is deleted through its
        // parent.
        const LSTATUS rc = ::RegDeleteTreeW(classes.get(), f.valueName.c_str());
        return rc == ERROR_SUCCESS ? RemoveOutcome::Removed : OpenFailure(rc);
    }

    std::span<const Finding> findings_;
    const RemoveOptions& options_;
    RemoveResult& result_;
    kv::PathProbe& files_;
};

} // namespace

std::wstring DefaultUndoFolder() { return BackupsFolder(AppDir()); }

// AlreadyGone is not counted as kept because the entry no longer exists.
size_t RemoveResult::Kept() const {
    size_t kept = 0;
    for (RemoveOutcome o : outcomes)
        if (o != RemoveOutcome::Removed && o != RemoveOutcome::AlreadyGone) ++kept;
    return kept;
}

RemoveResult RemoveFindings(std::span<const Finding> findings, const RemoveOptions& options) {
    RemoveResult result;
    // Every outcome starts as NotAsked, so declining the confirmation leaves it that way for all
    // findings.
    result.outcomes.assign(findings.size(), RemoveOutcome::NotAsked);
    if (findings.empty()) return result;
    if (options.confirm && !options.confirm(findings.size())) return result;
    // With no undo folder, every finding is NotSaved and the error is set before anything is
    // opened.
    if (options.undoFolder.empty()) {
        result.error = {L"RegistryUndoNoFolder"};
        result.outcomes.assign(findings.size(), RemoveOutcome::NotSaved);
        return result;
    }
    Removal(findings, options, result).Run();
    return result;
}

} // namespace kvn::registry
