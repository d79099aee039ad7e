#include "logic/Privacy/PrivacyNotice.h"

#include "core/Functions.h"
#include "core/Language.h"

namespace kvn::privacy {
namespace {

// The system's words for the service's answer; an answer that carries a
// system error code is said as that error.
std::wstring ServiceErrorText(HRESULT hr) {
    const DWORD code = HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : static_cast<DWORD>(hr);
    return kv::SystemErrorText(code);
}

}   // namespace

TNotice StepNotice(std::wstring_view doneKey, const StepResult& r) {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    if (r.Complete()) return {lang.GetMessage(doneKey), TSign::Information};
    std::wstring text;
    auto add = [&text](const std::wstring& paragraph) {
        if (!text.empty()) text += L"\r\r";
        text += paragraph;
    };
    if (!r.folderKnown) add(lang.GetMessage(L"PrivacyFolderUnknown"));
    const uint64_t deleted = r.FilesDeleted() + r.valuesDeleted + r.entriesDeleted;
    const uint64_t left = r.folder.filesLeft + r.valuesLeft + r.entriesLeft;
    if (FAILED(r.historyResult)) {
        add(kv::FormatMsg(lang.GetMessage(L"InternetHistoryNotCleared"), {ServiceErrorText(r.historyResult)}));
        if (r.folderKnown && left == 0) add(lang.GetMessage(L"InternetHistoryFolderEmptied"));
    }
    if (left > 0) {
        // One sentence for what went, one for what stayed; the singular for one.
        const std::wstring went =
            deleted == 1 ? lang.GetMessage(L"PrivacyDeletedOne")
                         : kv::FormatMsg(lang.GetMessage(L"PrivacyDeletedMany"), {std::to_wstring(deleted)});
        const std::wstring stayed = left == 1
                                        ? lang.GetMessage(L"PrivacyLeftOne")
                                        : kv::FormatMsg(lang.GetMessage(L"PrivacyLeftMany"), {std::to_wstring(left)});
        add(went + L" " + stayed);
    }
    if (text.empty()) return {lang.GetMessage(doneKey), TSign::Information};
    return {text, TSign::Warning};
}

}   // namespace kvn::privacy
