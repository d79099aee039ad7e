// What the recovery page says at the end of a restore or a "delete for good":
// a stop the user asked for is told for information with how far it went,
// one file is counted as one, and a failure keeps its sign. The texts are
// the shipped English ones, written out here.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "support/TestSupport.h"
#include "tools/Results/RecoveryNotice.h"

using namespace kvn;

namespace {

// Every test runs against the shipped English language file and clears it afterwards.
class RecoveryNotice : public ::testing::Test {
protected:
    void SetUp() override {
        kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    }
    void TearDown() override { kv::CurrentLanguage().LoadLanguageText(""); }
};

// Sets the ticked, done and stopped counts. The failure, damage and kept fields keep their
// defaults unless a case sets them.
recovery::TRecoveryRunCount Count(size_t ticked, size_t done, bool stopped = false) {
    return {.Ticked = ticked, .Done = done, .Stopped = stopped};
}

}   // namespace

TEST_F(RecoveryNotice, StopsAndCountsAreToldWithTheirSign) {
    const std::wstring stillTicked = L" The others are still listed and ticked.";
    // A stop that also has a failure: the stop text comes first, then the first failed file and
    // the system text for its error. The sign becomes Error.
    recovery::TRecoveryRunCount failed = Count(3, 1, true);
    failed.Failed = 1;
    failed.FirstFailed = L"C:\\kvtest\\held.txt";
    failed.FirstError = ERROR_SHARING_VIOLATION;
    // Two damaged rows name the first of them and turn the sign to Warning, though nothing was
    // stopped.
    recovery::TRecoveryRunCount damaged = Count(4, 2);
    damaged.Damaged = 2;
    damaged.FirstDamaged = L"C:\\kvtest\\folder.dll";
    recovery::TRecoveryRunCount kept = Count(2, 1);
    kept.Kept = 1;
    kept.FirstKept = L"C:\\kvtest\\kept.txt";
    struct Case {
        recovery::TRecoveryRunCount count;
        bool restore;
        std::wstring text;
        TSign sign;
    } cases[] = {
        {Count(3, 1, true), false,
         L"The deletion was stopped: 1 of the 3 ticked files was deleted for good." + stillTicked, TSign::Information},
        {Count(5, 2, true), false,
         L"The deletion was stopped: 2 of the 5 ticked files were deleted for good." + stillTicked, TSign::Information},
        {Count(5, 0, true), true, L"The restore was stopped: 0 of the 5 ticked files were restored." + stillTicked,
         TSign::Information},
        {Count(3, 1, true), true, L"The restore was stopped: 1 of the 3 ticked files was restored." + stillTicked,
         TSign::Information},
        {failed, false,
         L"The deletion was stopped: 1 of the 3 ticked files was deleted for good." + stillTicked +
             L"\r\n\"C:\\kvtest\\held.txt\" could not be deleted from the recovery store: " +
             kv::SystemErrorText(ERROR_SHARING_VIOLATION) + L".",
         TSign::Error},
        {damaged, true,
         L"2 of the 4 ticked files were restored; 2 were not.\r\n2 ticked rows are damaged, the first that of "
         L"\"C:\\kvtest\\folder.dll\": they name no files of a recovery store that can go back to their places "
         L"(the files lie elsewhere, their places lie in a store, or they are back already). They were left alone, "
         L"neither restored nor deleted.",
         TSign::Warning},
        {Count(3, 1), false, L"1 of the 3 ticked files was deleted for good; 2 were not.", TSign::Information},
        {Count(3, 2), true, L"2 of the 3 ticked files were restored; 1 was not.", TSign::Information},
        {kept, true,
         L"1 of the 2 ticked files was restored; 1 was not.\r\nThe file at \"C:\\kvtest\\kept.txt\" was kept; its "
         L"stored copy stays in the store.",
         TSign::Information},
        {Count(3, 3, true), true, L"", TSign::Information},
    };
    for (const Case& c : cases) {
        const TNotice notice = RecoveryRunNotice(c.count, c.restore);
        EXPECT_EQ(notice.text, c.text);
        EXPECT_EQ(notice.sign, c.sign) << kv::WideToUtf8(c.text);
    }
}
