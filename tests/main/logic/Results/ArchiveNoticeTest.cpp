/*
 * Tests ArchiveNotice, which for an archive job and its result returns either no notice or a sign
 * with a text taken from the loaded English language file. The table covers zip, pack and backup
 * jobs that finished, were cancelled or failed. A finished backup is checked both with and without
 * being recorded on the restore page.
 */
#include <gtest/gtest.h>

#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Results/ArchiveNotice.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::results;
using kvn::backup::TOutcome;

// What the result page says after an archive, and with which sign: the
// archive made is information, a backup the restore page could not record
// a warning, a failure an error; a stop, and the selected finding's zip that
// worked, say nothing.
TEST(ArchiveNotice, EachOutcomeHasItsTextAndSign) {
    // The notice texts come from the language file, so it must be loaded before any case runs.
    kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    const std::wstring zip = L"C:\\kvtest\\findings.zip";
    struct TCase {
        TArchiveJob job;
        TOutcome outcome;
        bool recorded;
        // An empty sign means ArchiveNotice must return no notice at all.
        std::optional<TSign> sign;
        const wchar_t* text;
    };
    const TCase cases[] = {
        {TArchiveJob::Zip, TOutcome::Done, false, std::nullopt, L""},
        {TArchiveJob::Zip, TOutcome::Cancelled, false, std::nullopt, L""},
        {TArchiveJob::Zip, TOutcome::Failed, false, TSign::Error, L"The archive could not be created.\nread error"},
        {TArchiveJob::Pack, TOutcome::Done, false, TSign::Information, L"The archive was created.\nC:\\kvtest\\findings.zip"},
        {TArchiveJob::Pack, TOutcome::Cancelled, false, std::nullopt, L""},
        {TArchiveJob::Pack, TOutcome::Failed, false, TSign::Error, L"The archive could not be created.\nread error"},
        {TArchiveJob::Backup, TOutcome::Done, true, TSign::Information, L"The archive was created.\nC:\\kvtest\\findings.zip"},
        {TArchiveJob::Backup, TOutcome::Done, false, TSign::Warning,
         L"The archive was created.\nC:\\kvtest\\findings.zip\nThe backup could not be added to the list of backups."},
        {TArchiveJob::Backup, TOutcome::Cancelled, false, std::nullopt, L""},
        {TArchiveJob::Backup, TOutcome::Failed, false, TSign::Error, L"The backup was not made:\nread error"},
    };
    for (const TCase& c : cases) {
        // The trace value combines job and outcome, so a failure names its case.
        SCOPED_TRACE(static_cast<int>(c.job) * 10 + static_cast<int>(c.outcome));
        backup::TArchiveResult r;
        r.outcome = c.outcome;
        // The error text is set only for failures, which show it on a new line after their
        // message.
        if (c.outcome == TOutcome::Failed) r.error = L"read error";
        const std::optional<TNotice> notice = ArchiveNotice(c.job, r, zip, c.recorded);
        // ASSERT stops on a mismatch in presence before *c.sign could be read when it is empty.
        ASSERT_EQ(notice.has_value(), c.sign.has_value());
        if (!notice) continue;
        EXPECT_EQ(notice->sign, *c.sign);
        EXPECT_EQ(notice->text, c.text) << kv::WideToUtf8(notice->text);
    }
}
