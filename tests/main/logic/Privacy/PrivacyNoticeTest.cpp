#include <gtest/gtest.h>
#include <windows.h>

#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Privacy/PrivacyNotice.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::privacy;

namespace {

StepResult Result(HRESULT history, uint64_t filesBefore, uint64_t filesLeft, uint64_t valuesDeleted = 0,
                  uint64_t valuesLeft = 0) {
    StepResult r;
    r.historyResult = history;
    r.folder.found = true;
    r.folder.filesBefore = filesBefore;
    r.folder.filesLeft = filesLeft;
    r.valuesDeleted = valuesDeleted;
    r.valuesLeft = valuesLeft;
    return r;
}

} // namespace

// One sentence for each outcome, true to what happened: the history
// service's failure in the system's words (never a bare code), the folder
// emptied only when nothing was left in it, the counts in the singular for
// one; the done message alone when nothing failed.
TEST(PrivacyNotice, EachOutcomeHasItsSentenceAndSign) {
    kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    const std::wstring notImplemented = L"The browser's history service could not clear its list: " +
                                        kv::SystemErrorText(static_cast<DWORD>(E_NOTIMPL)) + L".";
    const std::wstring denied =
        L"The browser's history service could not clear its list: " + kv::SystemErrorText(ERROR_ACCESS_DENIED) + L".";
    StepResult unknown;
    unknown.folderKnown = false;
    const struct {
        const char* why;
        StepResult result;
        TSign sign;
        std::wstring text;
    } cases[] = {
        {"all clean", Result(S_OK, 2, 0), TSign::Information, L"The internet history is clean."},
        {"service failed, folder emptied", Result(E_NOTIMPL, 2, 0), TSign::Warning,
         notImplemented + L"\r\rThe history folder was emptied."},
        {"service failed, one file left", Result(E_NOTIMPL, 2, 1), TSign::Warning,
         notImplemented + L"\r\r1 item was deleted. 1 item could not be deleted (in use or protected) and was left."},
        {"a system error wrapped in the answer", Result(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), 0, 0), TSign::Warning,
         denied + L"\r\rThe history folder was emptied."},
        {"values left", Result(S_OK, 0, 0, 3, 2), TSign::Warning,
         L"3 items were deleted. 2 items could not be deleted (in use or protected) and were left."},
        {"nothing deleted", Result(S_OK, 1, 1), TSign::Warning,
         L"0 items were deleted. 1 item could not be deleted (in use or protected) and was left."},
        {"no folder", unknown, TSign::Warning, L"Windows names no folder for this step; no files were deleted."},
    };
    for (const auto& c : cases) {
        const TNotice notice = StepNotice(L"InternetHistoryCleaned", c.result);
        EXPECT_EQ(notice.text, c.text) << c.why;
        EXPECT_EQ(notice.sign, c.sign) << c.why;
        // The system's words come first; its code (an HRESULT in hex) only after them.
        EXPECT_EQ(notice.text.find(L": 0x"), std::wstring::npos) << c.why;
        EXPECT_EQ(notice.text.find(L": system error"), std::wstring::npos) << c.why;
    }
}
