/*
 * Builds the notice that ends a recovery-store run from the run's count. The first line depends on
 * whether the run was stopped and on whether exactly one file was done or left. Lines for damaged
 * rows, files the store failed on and a kept file are appended after it. The sign follows the
 * worst of these: an error when files failed, a warning when rows were damaged, and information
 * otherwise.
 */
#include "tools/Results/RecoveryNotice.h"

#include <string>

#include "core/Functions.h"
#include "core/Strings.h"

namespace kvn {

namespace {

// Counts become text here because the message arguments are strings.
std::wstring Number(size_t n) { return kv::IntToStr(static_cast<long long>(n)); }

// The first line: how far the run went, with "was" for one file.
std::wstring CountLine(const recovery::TRecoveryRunCount& count, bool restore) {
    // All three numbers are turned into text up front, whichever branch then picks the message.
    const std::wstring done = Number(count.Done), ticked = Number(count.Ticked), notDone = Number(count.NotDone());
    if (count.Stopped) {
        // The one-file stopped message takes only the ticked total, since its wording already says
        // one.
        if (count.Done == 1) return Msg(restore ? L"RecoveryRestoreStoppedOne" : L"RecoveryDeleteStoppedOne", {ticked});
        return Msg(restore ? L"RecoveryRestoreStopped" : L"RecoveryDeleteStopped", {done, ticked});
    }
    // Each exact count of one gets its own wording. For example, Done 1 of 5 ticked with NotDone()
    // 4 uses the CountOne form with {5, 4}. Done 3 of 4 ticked with NotDone() 1 uses CountOneNot
    // with {3, 4}.
    const bool oneDone = count.Done == 1, oneNot = count.NotDone() == 1;
    if (oneDone && oneNot) return Msg(restore ? L"RecoveryRestoredCountOneEach" : L"RecoveryDeletedCountOneEach");
    if (oneDone) return Msg(restore ? L"RecoveryRestoredCountOne" : L"RecoveryDeletedCountOne", {ticked, notDone});
    if (oneNot) return Msg(restore ? L"RecoveryRestoredCountOneNot" : L"RecoveryDeletedCountOneNot", {done, ticked});
    return Msg(restore ? L"RecoveryRestoredCount" : L"RecoveryDeletedCount", {done, ticked, notDone});
}

}   // namespace

TNotice RecoveryRunNotice(const recovery::TRecoveryRunCount& count, bool restore) {
    // When no ticked file is left undone, the notice is empty, and callers show nothing.
    if (count.NotDone() == 0) return {};
    std::wstring told = CountLine(count, restore);
    auto add = [&told](const std::wstring& line) {
        // Empty lines are skipped, so no bare line break is added.
        if (!line.empty()) told += L"\r\n" + line;
    };
    if (count.Damaged == 1) add(Msg(L"RecoveryRowDamaged", {count.FirstDamaged}));
    if (count.Damaged > 1) add(Msg(L"RecoveryRowsDamaged", {Number(count.Damaged), count.FirstDamaged}));
    // One error text serves both failure messages. It is taken from the code of the first failure.
    const std::wstring reason = kv::SystemErrorText(count.FirstError);
    if (count.Failed == 1)
        add(restore ? Msg(L"RecoverFileFailedReason", {count.FirstFailed, reason})
                    : Msg(L"DeleteRecoveryFileFailed", {count.FirstFailed, reason}));
    if (count.Failed > 1)
        add(restore ? Msg(L"RecoverFilesFailedReason", {Number(count.Failed), count.FirstFailed, reason})
                    : Msg(L"DeleteRecoveryFilesFailed", {Number(count.Failed), count.FirstFailed, reason}));
    if (count.Kept) add(Msg(L"RecoverFileKept", {count.FirstKept}));
    // Files the user chose to keep, and a stop the user asked for, are no fault.
    const TSign sign = count.Failed ? TSign::Error : count.Damaged ? TSign::Warning : TSign::Information;
    return {told, sign};
}

}   // namespace kvn
