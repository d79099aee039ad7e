#include "logic/Registry/RemovalNotice.h"

namespace kvn::registry {
namespace {

// The language file's message key for why an entry stayed.
const wchar_t* KeptReasonKey(RemoveOutcome outcome, const Finding& f) {
    switch (outcome) {
    case RemoveOutcome::Changed: return L"RegistryKeptChanged";
    case RemoveOutcome::NoLongerMissing:
        return f.verdict == kv::kCmdMalformed ? L"RegistryKeptWellFormed" : L"RegistryKeptFileThere";
    case RemoveOutcome::ServerInUse: return L"RegistryKeptServerInUse";
    case RemoveOutcome::NotSaved: return L"RegistryKeptNotSaved";
    default: return L"RegistryKeptRefused";
    }
}

// A long entry is cut in the middle, so the notice stays on the screen: the
// root and as many last parts as fit stay.
std::wstring Shortened(const std::wstring& text) {
    if (text.size() <= kNoticeEntryChars) return text;
    const size_t root = text.find(L'\\');
    const std::wstring head = (root == std::wstring::npos ? std::wstring() : text.substr(0, root)) + L"\\...";
    const size_t room = kNoticeEntryChars > head.size() + 1 ? kNoticeEntryChars - head.size() : 1;
    // The end that fits, from the start of a part where one begins in it.
    std::wstring tail = text.substr(text.size() - room);
    if (const size_t part = tail.find(L'\\'); part != std::wstring::npos) tail.erase(0, part);
    else tail.insert(0, 1, L'\\');
    return head + tail;
}

// The entry as the user knows it from the list: key, then value (or class) name.
std::wstring EntryText(const Finding& f, const kv::TLanguage& language) {
    const bool isDefault = f.kind == FindingKind::Value && f.valueName.empty();
    return Shortened(f.KeyText() + L"\\" +
                     (isDefault ? language.GetMessage(L"sRegistryDefaultValue") : f.valueName));
}

} // namespace

RemovalNotice DescribeRemoval(std::span<const Finding> findings, const RemoveResult& r, const kv::TLanguage& language) {
    auto msg = [&](const wchar_t* key, std::initializer_list<std::wstring_view> args) {
        return kv::FormatMsg(language.GetMessage(key), args);
    };
    if (!r.error.empty()) return {msg(L"RegistryUndoFailed", {r.error.In(language)}), true};

    std::wstring text;
    auto paragraph = [&text](const std::wstring& part) {
        if (!text.empty()) text += L"\r\r";
        text += part;
    };
    if (r.removed > 0) paragraph(msg(L"RegistryEntriesRemoved", {std::to_wstring(r.removed), r.undoFile}));

    size_t gone = 0, kept = 0, stopped = 0;
    std::wstring keptLines;
    for (size_t i = 0; i < findings.size() && i < r.outcomes.size(); ++i) {
        const RemoveOutcome outcome = r.outcomes[i];
        if (outcome == RemoveOutcome::Removed) continue;
        if (outcome == RemoveOutcome::AlreadyGone) {
            ++gone;
            continue;
        }
        if (outcome == RemoveOutcome::Stopped) {
            ++stopped;
            continue;
        }
        if (++kept > kNamedKeptEntries) continue;
        keptLines +=
            L"\r" + EntryText(findings[i], language) + L": " + language.GetMessage(KeptReasonKey(outcome, findings[i]));
    }
    if (gone > 0) paragraph(msg(L"RegistryEntriesGone", {std::to_wstring(gone)}));
    // The user stopped it: what was not reached stays ticked in the list, no fault.
    if (stopped > 0) paragraph(msg(L"RegistryEntriesStopped", {std::to_wstring(stopped)}));
    if (kept > 0) {
        std::wstring part = msg(L"RegistryEntriesKept", {std::to_wstring(kept)}) + keptLines;
        if (kept > kNamedKeptEntries)
            part += L"\r" + msg(L"RegistryEntriesKeptMore", {std::to_wstring(kept - kNamedKeptEntries)});
        paragraph(part);
    }
    return {text, kept > 0};
}

} // namespace kvn::registry
