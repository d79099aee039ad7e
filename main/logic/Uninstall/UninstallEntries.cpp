/*
 * Lists the programs described under the uninstall key at each spot of a TUninstallPlaces, runs an
 * entry's uninstaller and removes keys left behind. Each TUninstallEntry carries a bit mask in
 * which bit i stands for places_.spots[i]. List sets these bits as it merges one program seen at
 * several spots, and EntryExists and DeleteEntry open only the spots whose bits are set. Uninstall
 * runs the whole process tree first and only then asks EntryExists, so deletion follows the
 * registry's state after the run.
 */
#include "logic/Uninstall/UninstallEntries.h"

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Uninstall/UninstallerRun.h"

namespace kvn {

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// A text value (plain or expandable, not expanded); empty when it is
// missing or of another type.
std::wstring ReadText(HKEY key, const wchar_t* name, bool* expandable = nullptr) {
    // RRF_NOEXPAND returns %VAR% references as stored; the caller learns the stored type through
    // expandable and expands later, as Uninstall does.
    constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD bytes = 0, type = 0;
    if (::RegGetValueW(key, nullptr, name, kFlags, &type, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0) return {};
    // The first call gave the size in bytes including the terminating null. For "abc" that is 8
    // bytes: the buffer holds 5 characters, the second call returns 8 bytes, the resize leaves 4,
    // and the loop below drops the null. A value that grows between the calls makes the second
    // call fail, giving empty text.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(key, nullptr, name, kFlags, &type, text.data(), &bytes) != ERROR_SUCCESS) return {};
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    if (expandable) *expandable = type == REG_EXPAND_SZ;
    return text;
}

std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    DWORD maxName = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &maxName, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    // maxName excludes the terminating null, so one character is added.
    std::wstring name(maxName + 1, L'\0');
    for (DWORD index = 0;;) {
        DWORD length = static_cast<DWORD>(name.size());
        LONG r = ::RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        // A name longer than the queried maximum, added since the query, is retried at the same
        // index with a larger buffer: 11 characters become 278.
        if (r == ERROR_MORE_DATA) {
            name.resize(name.size() * 2 + 256);
            continue;
        }
        if (r != ERROR_SUCCESS) break;
        ++index;
        names.push_back(name.substr(0, length));
    }
    return names;
}

kv::RegKey Open(const TUninstallSpot& spot, const std::wstring& subkey, REGSAM access) {
    kv::RegKey key;
    const std::wstring path = subkey.empty() ? spot.path : spot.path + L"\\" + subkey;
    // view is or'ed into the access mask to pick the 64- or 32-bit registry view. On failure the
    // key is emptied, so callers test it with !key.
    if (::RegOpenKeyExW(spot.root, path.c_str(), 0, access | spot.view, key.put()) != ERROR_SUCCESS) key.reset();
    return key;
}

// A subkey name as the enumeration gives it: one level, never the
// uninstall key itself.
bool PlainKeyName(const std::wstring& name) { return !name.empty() && name.find(L'\\') == std::wstring::npos; }

} // namespace

TUninstallPlaces TUninstallPlaces::System() {
    // Both spots have the same root and path and differ only in view; where both views show the
    // same key, List merges the duplicates.
    return {{{HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY}, {HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY}}};
}

TUninstallList::TUninstallList(TUninstallPlaces places, TCreateProbe probe)
    : places_(std::move(places)), probe_(std::move(probe)) {}

std::vector<TUninstallEntry> TUninstallList::List(const std::function<bool()>& keepGoing) const {
    std::vector<TUninstallEntry> entries;
    for (size_t i = 0; i < places_.spots.size(); ++i) {
        const TUninstallSpot& spot = places_.spots[i];
        // KEY_READ is needed to enumerate subkeys; each program key below only needs its values.
        kv::RegKey root = Open(spot, L"", KEY_READ);
        if (!root) continue;
        for (const std::wstring& name : SubkeyNames(root.get())) {
            kv::RegKey key = Open(spot, name, KEY_QUERY_VALUE);
            if (!key) continue;
            TUninstallEntry entry;
            entry.keyName = name;
            entry.displayName = ReadText(key.get(), L"DisplayName");
            entry.uninstallCommand = ReadText(key.get(), L"UninstallString", &entry.expandable);
            if (entry.displayName.empty() || entry.uninstallCommand.empty()) continue;
            // Keys both views share are seen twice.
            bool seen = false;
            // Key names are compared with kv::SameText and both texts exactly. A match only adds
            // this spot's bit, so the copy from the first spot is kept.
            for (TUninstallEntry& e : entries) {
                if (kv::SameText(e.keyName, entry.keyName) && e.displayName == entry.displayName &&
                    e.uninstallCommand == entry.uninstallCommand) {
                    e.spots |= 1u << i;
                    seen = true;
                    break;
                }
            }
            if (seen) continue;
            entry.spots = 1u << i;
            entries.push_back(std::move(entry));
        }
    }
    JudgeStartable(entries, &TUninstallEntry::uninstallCommand, keepGoing, probe_);
    return entries;
}

bool TUninstallList::EntryExists(const TUninstallEntry& entry) const {
    // An empty or nested name would let Open and RegDeleteTreeW reach the uninstall key itself or
    // keys below another program.
    if (!PlainKeyName(entry.keyName)) return false;
    for (size_t i = 0; i < places_.spots.size(); ++i)
        if ((entry.spots & (1u << i)) && Open(places_.spots[i], entry.keyName, KEY_QUERY_VALUE)) return true;
    return false;
}

bool TUninstallList::DeleteEntry(const TUninstallEntry& entry) const {
    if (!PlainKeyName(entry.keyName)) return false;
    for (size_t i = 0; i < places_.spots.size(); ++i) {
        if (!(entry.spots & (1u << i))) continue;
        kv::RegKey parent = Open(places_.spots[i], L"", KEY_READ | KEY_WRITE | DELETE);
        // A spot that cannot be opened or emptied is passed over. The answer comes from
        // EntryExists afterwards, so a delete that works in only one of two views returns false.
        if (parent) ::RegDeleteTreeW(parent.get(), entry.keyName.c_str());
    }
    return !EntryExists(entry);
}

TUninstallOutcome TUninstallList::Uninstall(const TUninstallEntry& entry,
                                             const std::function<bool()>& keepGoing) const {
    TUninstallOutcome outcome;
    const TCommandProgram found =
        FindCommandProgram(entry.expandable ? ExpandCommand(entry.uninstallCommand) : entry.uninstallCommand);
    // No program could be found in the command: nothing is started and every flag stays false.
    if (found.program.empty()) return outcome;
    const TProcessTreeResult run = RunProcessTree(found.program, found.commandLine, SW_SHOWNORMAL, keepGoing);
    outcome.started = run.started;
    outcome.finished = run.finished;
    outcome.exitCode = run.exitCode;
    // A stopped or failed wait returns before any registry check, so an interrupted uninstall
    // never deletes the entry.
    if (!run.finished) return outcome;
    // Only a key left behind whose uninstaller file is gone, for example an uninstaller that
    // removed itself, is deleted here. If the key and the file both remain, both flags stay false.
    if (!EntryExists(entry))
        outcome.removedByUninstaller = true;
    else if (!kv::FileExists(found.program))
        outcome.entryDeleted = DeleteEntry(entry);
    return outcome;
}

} // namespace kvn
