/*
 * Lists, adds, edits and deletes programs started at logon, from the Run keys of the user and of
 * the machine and from the common and user Startup folders. Each Run location is read through both
 * its 64-bit and 32-bit registry views. A value seen through both becomes one entry whose spots
 * bits mark the views it came from, and edits and deletes touch only those views. Folder entries
 * are .lnk files; their command line is read from the shortcut, and an edited one is split back
 * into target and arguments. List then judges every command line with JudgeStartable and the
 * manager's probe.
 */
#include "logic/Startup/StartupEntries.h"

#include <shlobj.h>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Startup/Shortcuts.h"

namespace kvn {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// One text value of a Run key, with its type kept so an edit can write it back the same way.
struct TRegText {
    std::wstring name;
    std::wstring text;
    bool expandable = false;
};

// The text values of an open key, in the order the registry gives them;
// values of other types are passed over.
std::vector<TRegText> TextValues(HKEY key) {
    std::vector<TRegText> values;
    // The longest value name comes in characters without its terminator, hence the + 1 below.
    DWORD maxName = 0, maxData = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return values;
    std::wstring name(maxName + 1, L'\0');
    std::vector<BYTE> data(maxData + sizeof(wchar_t));
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
        LONG r = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
        // The index is not advanced, so the same value is read again with the larger buffers.
        if (r == ERROR_MORE_DATA) {   // the key grew meanwhile
            name.resize(name.size() * 2 + 256);
            data.resize(data.size() * 2 + 1024);
            continue;
        }
        if (r != ERROR_SUCCESS) break;
        ++index;
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        // dataSize counts bytes, so it is halved into characters. Trailing NULs are stripped
        // because stored strings normally include their terminator.
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), dataSize / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        values.push_back({name.substr(0, nameLength), std::move(text), type == REG_EXPAND_SZ});
    }
    return values;
}

bool SetText(HKEY key, const std::wstring& name, const std::wstring& text, bool expandable) {
    // The byte count includes the terminating NUL, as the registry expects for string types.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key, name.c_str(), 0, expandable ? REG_EXPAND_SZ : REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
}

kv::RegKey OpenSpot(const TRunKeySpot& spot, REGSAM access, LONG* error = nullptr) {
    kv::RegKey key;
    // The view flag is ORed into the access, so each spot opens its own 64-bit or 32-bit view of
    // the key.
    LONG r = ::RegOpenKeyExW(spot.root, spot.path.c_str(), 0, access | spot.view, key.put());
    if (error) *error = r;
    // The key is reset on failure, so callers test !key, and the error code is available through
    // error when asked for.
    if (r != ERROR_SUCCESS) key.reset();
    return key;
}

bool IsBlankText(const std::wstring& text) { return kv::Trim(text).empty(); }

} // namespace

TStartupPlaces TStartupPlaces::System() {
    const std::wstring user = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::wstring machine = L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::wstring machine32 =
        L"HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    TStartupPlaces places;
    // The index of a spot in its list is its bit in TStartupEntry::spots: bit 0 is the 64-bit view
    // and bit 1 the 32-bit view.
    places.runKeys[0] = {{HKEY_CURRENT_USER, kRunKey, KEY_WOW64_64KEY, user},
                         {HKEY_CURRENT_USER, kRunKey, KEY_WOW64_32KEY, user}};
    places.runKeys[1] = {{HKEY_LOCAL_MACHINE, kRunKey, KEY_WOW64_64KEY, machine},
                         {HKEY_LOCAL_MACHINE, kRunKey, KEY_WOW64_32KEY, machine32}};
    places.commonStartupFolder = kv::GetSpecialFolderPath(CSIDL_COMMON_STARTUP);
    places.userStartupFolder = kv::GetSpecialFolderPath(CSIDL_STARTUP);
    return places;
}

TStartupChange CheckStartupName(const std::wstring& name, TStartupLocation location) {
    // Run values accept any name that is not blank. A shortcut name becomes a file name, so the
    // other checks apply only to folders.
    if (IsBlankText(name)) return TStartupChange::BadName;
    if (IsRunKey(location)) return TStartupChange::Done;
    // A name of only dots, such as "..", is refused, as is any name with a control character or
    // one of \/:*?"<>|.
    if (name.find_first_not_of(L'.') == std::wstring::npos) return TStartupChange::BadName;
    for (wchar_t c : name)
        if (c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return TStartupChange::BadName;
    return TStartupChange::Done;
}

TStartupManager::TStartupManager(TStartupPlaces places, TCreateProbe probe)
    : places_(std::move(places)), probe_(std::move(probe)) {}

const std::vector<TRunKeySpot>& TStartupManager::RunKeys(TStartupLocation location) const {
    // Any location other than UserRun picks the machine keys. In the code here it is called only
    // for Run locations.
    return places_.runKeys.at(location == TStartupLocation::UserRun ? 0 : 1);
}

const std::wstring& TStartupManager::Folder(TStartupLocation location) const {
    return location == TStartupLocation::CommonStartup ? places_.commonStartupFolder : places_.userStartupFolder;
}

std::wstring TStartupManager::ShortcutPath(TStartupLocation location, const std::wstring& name) const {
    return kv::IncludeBackslash(Folder(location)) + name + L".lnk";
}

void TStartupManager::ListRunKey(TStartupLocation location, std::vector<TStartupEntry>& out) const {
    // Duplicates are looked for only among this location's own entries, starting at first.
    const size_t first = out.size();
    const std::vector<TRunKeySpot>& spots = RunKeys(location);
    for (size_t i = 0; i < spots.size(); ++i) {
        kv::RegKey key = OpenSpot(spots[i], KEY_READ);
        if (!key) continue;
        for (TRegText& value : TextValues(key.get())) {
            // The same value seen through the other view is the same entry.
            TStartupEntry* same = nullptr;
            // A match needs the same name in any case, the same text and the same type. When the
            // text differs between the two views, two entries result, each with one bit set.
            for (size_t e = first; e < out.size() && !same; ++e)
                if (kv::SameText(out[e].name, value.name) && out[e].commandLine == value.text &&
                    out[e].expandable == value.expandable)
                    same = &out[e];
            if (same) {
                same->spots |= 1u << i;
                continue;
            }
            TStartupEntry entry;
            entry.name = std::move(value.name);
            entry.commandLine = std::move(value.text);
            entry.location = location;
            entry.locationText = spots[i].text;
            entry.spots = 1u << i;
            entry.expandable = value.expandable;
            out.push_back(std::move(entry));
        }
    }
}

void TStartupManager::ListFolder(TStartupLocation location, std::vector<TStartupEntry>& out) const {
    const std::wstring& folder = Folder(location);
    if (folder.empty()) return;
    WIN32_FIND_DATAW data;
    kv::FindHandle find(::FindFirstFileExW((kv::IncludeBackslash(folder) + L"*.lnk").c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0));
    if (!find) return;
    do {
        const std::wstring file = data.cFileName;
        // The search also matches longer extensions through short names.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !kv::SameText(kv::ExtractFileExt(file), L".lnk"))
            continue;
        TStartupEntry entry;
        // Strips the four characters of ".lnk" to give the name the entry is shown and saved
        // under.
        entry.name = file.substr(0, file.size() - 4);
        entry.commandLine = StartupShortcutCommandLine(kv::IncludeBackslash(folder) + file);
        entry.location = location;
        // Folder entries set no spots bits; their place is the folder alone.
        entry.locationText = folder;
        out.push_back(std::move(entry));
    } while (::FindNextFileW(find.get(), &data));
}

std::vector<TStartupEntry> TStartupManager::List(const std::function<bool()>& keepGoing) const {
    std::vector<TStartupEntry> entries;
    // Entries are listed in this order: user Run, machine Run, common folder, then user folder.
    ListRunKey(TStartupLocation::UserRun, entries);
    ListRunKey(TStartupLocation::MachineRun, entries);
    ListFolder(TStartupLocation::CommonStartup, entries);
    ListFolder(TStartupLocation::UserStartup, entries);
    JudgeStartable(entries, &TStartupEntry::commandLine, keepGoing, probe_);
    return entries;
}

TStartupChange TStartupManager::Add(const std::wstring& name, const std::wstring& commandLine,
                                    TStartupLocation location) const {
    if (TStartupChange refused = CheckStartupName(name, location); refused != TStartupChange::Done) return refused;
    if (IsBlankText(commandLine)) return TStartupChange::EmptyCommand;
    if (IsRunKey(location)) {
        const std::vector<TRunKeySpot>& spots = RunKeys(location);
        if (spots.empty()) return TStartupChange::NoPlace;
        // A new Run value always goes to the first spot, the 64-bit view. The key is created if it
        // is missing, and the value is written as plain REG_SZ.
        const TRunKeySpot& spot = spots.front();
        kv::RegKey key;
        if (::RegCreateKeyExW(spot.root, spot.path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | spot.view, nullptr,
                              key.put(), nullptr) != ERROR_SUCCESS)
            return TStartupChange::Failed;
        return SetText(key.get(), name, commandLine, false) ? TStartupChange::Done : TStartupChange::Failed;
    }
    if (Folder(location).empty()) return TStartupChange::NoPlace;
    // The folder entry is saved as the shortcut name.lnk in the location's folder.
    const TShortcutCommand split = SplitShortcutCommand(commandLine);
    return SetShortcutTarget(ShortcutPath(location, name), split.target, split.arguments) ? TStartupChange::Done
                                                                                           : TStartupChange::Failed;
}

TStartupChange TStartupManager::Edit(const TStartupEntry& entry, const std::wstring& commandLine) const {
    if (IsBlankText(commandLine)) return TStartupChange::EmptyCommand;
    // Written back unchanged, a shortcut's arguments would gain the quotes
    // the list shows them in ("-min -x" would become one argument).
    if (commandLine == entry.commandLine) return TStartupChange::Unchanged;
    if (IsRunKey(entry.location)) {
        const std::vector<TRunKeySpot>& spots = RunKeys(entry.location);
        bool written = false;
        // Each view the entry was seen in is written with its own type kept. The first failure
        // returns Failed, and views written before it stay changed.
        for (size_t i = 0; i < spots.size(); ++i) {
            if (!(entry.spots & (1u << i))) continue;
            kv::RegKey key = OpenSpot(spots[i], KEY_SET_VALUE);
            if (!key || !SetText(key.get(), entry.name, commandLine, entry.expandable)) return TStartupChange::Failed;
            written = true;
        }
        return written ? TStartupChange::Done : TStartupChange::Failed;
    }
    // The name is checked again because it is turned into a file path here.
    if (CheckStartupName(entry.name, entry.location) != TStartupChange::Done) return TStartupChange::BadName;
    const std::wstring path = ShortcutPath(entry.location, entry.name);
    // An edit never brings back a shortcut that has gone meanwhile.
    if (!kv::FileExists(path)) return TStartupChange::Failed;
    const TShortcutCommand split = SplitShortcutCommand(commandLine);
    return SetShortcutTarget(path, split.target, split.arguments) ? TStartupChange::Done : TStartupChange::Failed;
}

TStartupChange TStartupManager::Delete(const TStartupEntry& entry) const {
    if (!IsRunKey(entry.location)) {
        if (CheckStartupName(entry.name, entry.location) != TStartupChange::Done) return TStartupChange::BadName;
        return ::DeleteFileW(ShortcutPath(entry.location, entry.name).c_str()) ? TStartupChange::Done
                                                                                : TStartupChange::Failed;
    }
    const std::vector<TRunKeySpot>& spots = RunKeys(entry.location);
    bool deleted = false, failed = false;
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!(entry.spots & (1u << i))) continue;
        // r starts as success so that a key that opens leaves it to RegDeleteValueW; OpenSpot
        // fills it when opening fails.
        LONG r = ERROR_SUCCESS;
        kv::RegKey key = OpenSpot(spots[i], KEY_SET_VALUE, &r);
        if (key) r = ::RegDeleteValueW(key.get(), entry.name.c_str());
        // Both views may be one key: the second finds the value gone.
        if (r == ERROR_SUCCESS && key) {
            deleted = true;
        } else if (r != ERROR_FILE_NOT_FOUND) {
            failed = true;
        }
    }
    return deleted && !failed ? TStartupChange::Done : TStartupChange::Failed;
}

} // namespace kvn
