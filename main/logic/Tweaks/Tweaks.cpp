/*
 * Reads every applicable tweak row into a snapshot keyed by control name, and later writes back
 * the rows whose control changed. ReadTweaks fills `read`, and the caller hands it back with an
 * edited `now`. FindBadNumber can reject an unparseable number edit before WriteTweaks runs.
 * ReadRow and WriteRow dispatch on each row's TRule and open the row's key, or its fallback,
 * afresh each time. On Windows 9x the boot options are written between the ordinary pages and the
 * NT page.
 */
#include "logic/Tweaks/Tweaks.h"

#include <climits>

#include "core/Functions.h"
#include "core/Strings.h"

namespace kvn::tweaks {

namespace {

const TTweakState& StateOf(const TTweakSnapshot& s, const wchar_t* control) {
    // A control missing from the snapshot reads as a default-constructed state, so Changed sees
    // two missing entries as equal.
    static const TTweakState none;
    auto it = s.controls.find(std::wstring_view(control));
    return it == s.controls.end() ? none : it->second;
}

std::optional<long long> Number(const wchar_t* text) { return ParseDecimal(text); }

// A whole number of 32 bits in an edit, blanks around it allowed.
std::optional<int> EditNumber(const std::wstring& text) {
    // For example, " 42 " gives 42, while "4.2", an empty text or 3000000000 give nullopt.
    std::optional<long long> n = ParseDecimal(kv::Trim(text));
    if (!n || *n < INT_MIN || *n > INT_MAX) return std::nullopt;
    return static_cast<int>(*n);
}

bool TestNumber(const TTweakRow& row, long long n) {
    switch (row.test) {
    case TNumberTest::NotZero: return n != 0;
    case TNumberTest::Positive: return n > 0;
    case TNumberTest::AtMostZero: return n <= 0;
    // An `on` that is not a number never equals. With on "2", only 2 reads as checked, so 1 and 0
    // both read unchecked.
    case TNumberTest::Equals: return Number(row.on) == n;
    }
    return false;
}

// The row's key; with a fallback, the first key when it holds the probe value.
TRegPlace KeyOf(const TTweakEnvironment& env, const TTweakRow& row) {
    TRegPlace place = PlaceOf(env.redirect, row.root, row.key);
    if (!row.fallbackKey) return place;
    std::optional<TTweakKey> first = TTweakKey::OpenForReading(place);
    // The first key is kept when it holds `probe`. When it cannot be opened or lacks the probe,
    // the fallback key is used, even if that one is missing too.
    if (first && first->HasValue(row.probe)) return place;
    return PlaceOf(env.redirect, row.root, row.fallbackKey);
}

std::wstring FolderMask(const wchar_t* folderName) {
    std::wstring name = folderName;
    // The mask is "*" followed by the name from its last dot on, so "Name.Ext" gives "*.Ext".
    return L"*" + name.substr(name.rfind(L'.'));
}

bool ReadProgramsFolder(const TTweakEnvironment& env, const TTweakRow& row, TTweakState& state) {
    if (env.programsFolder.empty()) return false;
    std::vector<std::wstring> names;
    // Checked takes whatever ListFilesByMask returns for the mask. An empty programs folder leaves
    // the state untouched.
    state.checked = kv::ListFilesByMask(kv::IncludeBackslash(env.programsFolder), FolderMask(row.value), names);
    return true;
}

bool WriteProgramsFolder(const TTweakEnvironment& env, const TTweakRow& row, const TTweakState& state) {
    if (env.programsFolder.empty()) return false;
    const std::wstring folder = kv::IncludeBackslash(env.programsFolder);
    if (state.checked) {
        const std::wstring path = folder + row.value;
        // Checking creates the folder, and a folder that already exists counts as success.
        return ::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
    }
    std::vector<std::wstring> names;
    kv::ListFilesByMask(folder, FolderMask(row.value), names);
    bool ok = true;
    for (const std::wstring& name : names) {
        const std::wstring path = folder + name;
        // Each match is tried as a folder, then as a file. `&& ok` comes last so every entry is
        // still tried after a failure.
        ok = (::RemoveDirectoryW(path.c_str()) || ::DeleteFileW(path.c_str())) && ok;
    }
    return ok;
}

void ReadRow(const TTweakEnvironment& env, const TTweakRow& row, TTweakState& state) {
    switch (row.rule) {
    case TRule::ProgramsFolder: ReadProgramsFolder(env, row, state); return;
    // These rules never read: the DeleteCheck box starts clear and the password edit starts empty.
    case TRule::DeleteCheck: state.checked = false; return;
    case TRule::TextWriteOnly: state.text.clear(); return;
    default: break;
    }
    std::optional<TTweakKey> key = TTweakKey::OpenForReading(KeyOf(env, row));
    // A key that does not open leaves the state as it was.
    if (!key) return;
    switch (row.rule) {
    case TRule::StreamsView: {
        std::optional<std::wstring> text = key->ReadText(row.value);
        if (!text) return;
        // Character 13 holds the view digit, stored one higher. "03,00,00,00,04,..." reads as 3,
        // and WriteRow writes 3 back as "04". A text of 13 or fewer characters gives 2, and a
        // non-digit there changes nothing.
        if (text->size() <= 13) {
            state.number = 2;
        } else if (wchar_t c = (*text)[13]; c >= L'0' && c <= L'9') {
            state.number = c - L'0' - 1;
        }
        return;
    }
    case TRule::NumberCheck:
    case TRule::PolicyFlag:
        if (std::optional<long long> n = key->ReadNumber(row.value)) state.checked = TestNumber(row, *n);
        return;
    case TRule::TextCheck:
        if (std::optional<std::wstring> text = key->ReadText(row.value)) state.checked = *text == row.on;
        return;
    case TRule::YesNoCheck:
        if (std::optional<std::wstring> text = key->ReadText(row.value)) state.checked = kv::SameText(*text, L"yes");
        return;
    case TRule::ExistsCheck: state.checked = key->HasValue(row.value); return;
    case TRule::AbsentCheck: state.checked = !key->HasValue(row.value); return;
    case TRule::Text:
    case TRule::TextReadOnly:
    case TRule::IntegerText:
        if (std::optional<std::wstring> text = key->ReadText(row.value)) state.text = *text;
        return;
    case TRule::NumberText:
    case TRule::NumberIndex:
        // A number outside int's range leaves the state unchanged.
        if (std::optional<long long> n = key->ReadNumber(row.value); n && *n >= INT_MIN && *n <= INT_MAX)
            state.number = static_cast<int>(*n);
        return;
    case TRule::MinAnimate: {
        if (!key->HasValue(row.value)) return;
        std::optional<std::wstring> text = key->ReadText(row.value);
        if (!text) return;
        if (text->empty()) {
            state.checked = false;
        } else if (std::optional<long long> n = ParseDecimal(*text)) {
            // The box is checked unless the low byte of the number is 1. "0" checks, "1" clears,
            // an empty text clears, and a non-number changes nothing.
            state.checked = ((*n ^ 1) & 0xFF) != 0;
        }
        return;
    }
    case TRule::NumberEdit:
        // Once the key opens, the edit shows 0 whenever no number can be read.
        state.text = L"0";
        if (std::optional<long long> n = key->ReadNumber(row.value)) state.text = std::to_wstring(*n);
        return;
    default: return;
    }
}

bool WriteRow(const TTweakEnvironment& env, const TTweakRow& row, const TTweakState& state) {
    switch (row.rule) {
    case TRule::ProgramsFolder: return WriteProgramsFolder(env, row, state);
    case TRule::TextReadOnly: return true;
    case TRule::AbsentCheck:
    case TRule::DeleteCheck:
        // An unchecked box needs no write and counts as success.
        if (!state.checked) return true;   // only checking does something
        break;
    default: break;
    }
    std::optional<TTweakKey> key = TTweakKey::OpenForWriting(KeyOf(env, row), row.createKeyOnWrite);
    if (!key) return false;
    // This holds `on` or `off` for the check rules and is ignored by the others.
    const wchar_t* text = state.checked ? row.on : row.off;
    switch (row.rule) {
    case TRule::StreamsView:
        return key->WriteText(row.value, L"03,00,00,00,0" + std::to_wstring(state.number + 1) + L",00,00,00");
    case TRule::NumberCheck: {
        std::optional<long long> n = Number(text);
        // An `on` or `off` that does not parse makes the write fail.
        return n && key->WriteNumber(row.value, *n);
    }
    case TRule::PolicyFlag: return state.checked ? key->WriteNumber(row.value, 1) : key->Delete(row.value);
    case TRule::TextCheck:
    case TRule::MinAnimate: return key->WriteText(row.value, text);
    case TRule::YesNoCheck: return key->WriteText(row.value, state.checked ? L"Yes" : L"No");
    case TRule::ExistsCheck:
        return state.checked ? key->WriteBinary(row.value, {0, 0, 0, 0}) : key->Delete(row.value);
    case TRule::AbsentCheck: return key->Delete(row.value);
    // value2 is deleted only after `value` is deleted successfully.
    case TRule::DeleteCheck: return key->Delete(row.value) && (!row.value2 || key->Delete(row.value2));
    case TRule::Text:
    case TRule::TextWriteOnly: return key->WriteText(row.value, state.text);
    case TRule::IntegerText: {
        std::optional<int> n = EditNumber(state.text);
        return n && key->WriteText(row.value, std::to_wstring(*n));
    }
    case TRule::NumberText: return key->WriteText(row.value, std::to_wstring(state.number));
    case TRule::NumberIndex: return key->WriteNumber(row.value, state.number);
    case TRule::NumberEdit: {
        std::optional<int> n = EditNumber(state.text);
        return n && key->WriteNumber(row.value, *n);
    }
    default: return false;
    }
}

// Rows written now: they apply, their control changed, and the box they
// depend on (if any) is checked.
bool ToWrite(const TTweakEnvironment& env, const TTweakRow& row, const TTweakSnapshot& read,
             const TTweakSnapshot& now) {
    // The dependence uses the box's edited `now` state, not what was read.
    return AppliesTo(row.systems, env.version) && Changed(row, read, now) &&
           (!row.onlyWhenChecked || StateOf(now, row.onlyWhenChecked).checked);
}

} // namespace

bool Changed(const TTweakRow& row, const TTweakSnapshot& read, const TTweakSnapshot& now) {
    const TTweakState& a = StateOf(read, row.control);
    const TTweakState& b = StateOf(now, row.control);
    switch (row.kind) {
    case TControlKind::Check: return a.checked != b.checked;
    case TControlKind::Combo:
    case TControlKind::Spin: return a.number != b.number;
    case TControlKind::Edit: return a.text != b.text;
    }
    return false;
}

void ReadTweaks(const TTweakEnvironment& env, TTweakSnapshot& snapshot) {
    // Rows for other systems are skipped, so a control shared by several rows is read only by the
    // row that applies. operator[] adds an entry for each control that is read.
    for (const TTweakRow& row : TweakTable())
        if (AppliesTo(row.systems, env.version)) ReadRow(env, row, snapshot.controls[row.control]);
    if (IsWin9x(env.version)) snapshot.boot = ReadBootOptions(env.bootFile);
}

const TTweakRow* FindBadNumber(const TTweakEnvironment& env, const TTweakSnapshot& read, const TTweakSnapshot& now) {
    for (const TTweakRow& row : TweakTable()) {
        if (row.rule != TRule::IntegerText && row.rule != TRule::NumberEdit) continue;
        // Only rows that would actually be written are checked, and the first bad one is returned.
        if (ToWrite(env, row, read, now) && !EditNumber(StateOf(now, row.control).text)) return &row;
    }
    return nullptr;
}

TTweakWrite WriteTweaks(const TTweakEnvironment& env, const TTweakSnapshot& read, const TTweakSnapshot& now) {
    TTweakWrite result;
    const auto writePages = [&](bool winNTPage) {
        for (const TTweakRow& row : TweakTable()) {
            if ((row.page == kWinNTPage) != winNTPage || !ToWrite(env, row, read, now)) continue;
            if (!WriteRow(env, row, StateOf(now, row.control))) result.failed.push_back(&row);
        }
    };
    writePages(false);
    // A failed boot write returns at once, so the NT page's rows are not written. Rows that failed
    // earlier stay listed in `failed`.
    if (IsWin9x(env.version) && !WriteBootOptions(env.bootFile, read.boot, now.boot, result.bootError)) {
        result.bootFailed = true;
        return result;
    }
    writePages(true);
    return result;
}

} // namespace kvn::tweaks
