/*
 * Runs split and combine jobs on a TFileSplitter and turns their results into notices. SplitFile
 * and CombineFile check paths in a fixed order, fill one result field and return at the first
 * problem, then run the splitter. Its progress event is wired to a callback that can end the job
 * by throwing Stopped, and each exception becomes the outcome and error. SplitNotice and
 * CombineNotice read those fields in the same order, so the first one set picks the message. A
 * finished split appends a Split row, LoadSplitSets reads the rows back for combining, and
 * ForgetSplitSet deletes one.
 */
#include "logic/SplitCombine/SplitCombine.h"

#include <windows.h>

#include <cwctype>

#include "core/FileSplitter.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "core/SplitChecksums.h"
#include "core/SplitVolumes.h"
#include "core/Strings.h"
#include "logic/Database.h"
#include "logic/WindowSetup.h"

namespace kvn::splitcombine {

namespace {

// Thrown out of the splitter's progress event when the page says stop.
struct Stopped {};

std::wstring FolderOf(const std::wstring& path) { return kv::ExtractFilePath(path); }

// "X:\..." or "\\server\share\...": a folder that does not hang on the
// current folder, which is the only kind made for the user.
bool IsFullPath(const std::wstring& path) {
    // A drive path needs a letter before the colon, so "1:\x" is refused.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return std::iswalpha(path[0]) != 0;
    // The size check needs at least one character after the two leading backslashes.
    return path.starts_with(L"\\\\") && path.size() > 2;
}

// The file that stands where the folder or one above it belongs; empty when none.
std::wstring FileInTheWay(const std::wstring& folder) {
    // Climbs one level per pass and never tests paths of three characters or fewer. It stops at
    // the first existing folder, since nothing above one can be in the way. For "D:\a\b\" where
    // "D:\a" is a file: "D:\a\b" is neither a file nor a folder, then "D:\a" is a file and is
    // returned.
    for (std::wstring path = kv::ExcludeTrailingBackslash(folder); path.size() > 3;
         path = kv::ExcludeTrailingBackslash(kv::ExtractFilePath(path))) {
        if (kv::FileExists(path)) return path;
        if (kv::DirectoryExists(path)) break;
    }
    return {};
}

// A missing folder is made only for a full path, so a relative one is refused rather than created
// under the current folder.
bool DestinationReady(const std::wstring& folder) {
    if (kv::DirectoryExists(folder)) return true;
    return IsFullPath(folder) && ForceDirectories(folder);
}

// Placeholders are filled only when arguments are given; with none, the looked-up text is returned
// as it stands.
std::wstring Say(const kv::TLanguage& language, std::wstring_view key,
                 std::initializer_list<std::wstring_view> args = {}) {
    const std::wstring text = language.GetMessage(key);
    return args.size() == 0 ? text : kv::FormatMsg(text, args);
}

} // namespace

std::optional<std::int64_t> ParseVolumeSize(std::wstring_view text, int unitIndex) {
    if (unitIndex < 0 || unitIndex > 3) return std::nullopt;
    const std::wstring t = kv::Trim(text);
    // The 12-digit cap keeps n below 10^12, so n * 10 cannot overflow during the loop.
    if (t.empty() || t.size() > 12) return std::nullopt;
    std::int64_t n = 0;
    for (wchar_t c : t) {
        // No sign is accepted, so "-5" and "+5" both give nothing.
        if (c < L'0' || c > L'9') return std::nullopt;
        n = n * 10 + (c - L'0');
    }
    // The unit index shifts by 10 bits per step. "2" with unit 2 gives 2 << 20 = 2097152, and "3"
    // with unit 3 gives 3221225472, which is above kMaxVolumeSize and is refused. "32" with unit 0
    // falls below kMinVolumeSize.
    const std::int64_t size = n << (10 * unitIndex);
    if (n > (kMaxVolumeSize >> (10 * unitIndex)) || size < kMinVolumeSize || size > kMaxVolumeSize) return std::nullopt;
    return size;
}

std::wstring FirstVolumeName(const std::wstring& source, const std::wstring& destination) {
    const std::wstring name = kv::ExtractFileName(source);
    const std::wstring ext = kv::ExtractFileExt(name);
    // Cut at the first place the extension's text occurs, as stored sets were named.
    const std::wstring base = ext.empty() ? name : name.substr(0, name.find(ext));
    // A typed destination gets a backslash added, so "D:\out" with source "x.dat" gives
    // "D:\out\x.spl".
    const std::wstring folder = kv::Trim(destination).empty() ? FolderOf(source) : kv::AddBackslash(destination);
    return folder + base + L".spl";
}

TSplitResult SplitFile(const TSplitOptions& options, const TSplitCallbacks& callbacks, db::Table& splits) {
    TSplitResult result;
    // The first volume and its folder are filled before any check, so every notice can name them.
    result.firstVolume = FirstVolumeName(options.source, options.destination);
    result.folder = FolderOf(result.firstVolume);
    if (options.volumeSize < kMinVolumeSize || options.volumeSize > kMaxVolumeSize) {
        result.error = {L"sSplitSizeOutOfRange"};
        return result;
    }
    // Only a typed destination is held to the path rules; a blank one means the source's folder.
    result.destination = kv::Trim(options.destination);
    if (!result.destination.empty()) {
        result.destinationRule =
            CheckPath(result.destination, {.share = true, .file = false, .maxLength = kMaxFolderPath});
        if (!result.destinationRule.Fine()) return result;
    }
    if (kv::DirectoryExists(options.source)) {
        result.sourceIsFolder = options.source;
        return result;
    }
    // A missing source is the splitter's to report; no folder is made for it.
    if (kv::FileExists(options.source) && !DestinationReady(result.folder)) {
        // At most one of fileInTheWay and folderMissing is set, which lets the notice tell the two
        // apart.
        result.fileInTheWay = FileInTheWay(result.folder);
        result.folderMissing = result.fileInTheWay.empty();
        return result;
    }

    kv::TFileSplitter splitter;
    splitter.SetFileName(options.source);
    splitter.SetSplitFileName(result.firstVolume);
    splitter.SetSize(options.volumeSize);
    // BufferSize doubles as the remembered size, and OnNeedDisk passes it to askSize as the size
    // in use.
    splitter.SetBufferSize(options.volumeSize);
    // The first volume has the page's size; each later one the size answered
    // before it. The splitter caps later volumes at Size, so both are set.
    splitter.OnNeedDisk = [&](uint16_t volume, uint16_t, bool&) {
        // Volume 1 always keeps the page's size. For volume size 1000 with the answer 500 for
        // volume 2, volume 3 is asked with 500 as the current size. No answer keeps the current
        // size.
        if (volume < 2 || !options.variableSize || !callbacks.askSize) return;
        if (std::optional<std::int64_t> size = callbacks.askSize(volume, splitter.BufferSize())) {
            splitter.SetSize(*size);
            splitter.SetBufferSize(*size);
        }
    };
    splitter.OnProgress = [&](uint16_t percent) {
        // The throw unwinds out of Split itself and is caught below as a cancel.
        if (callbacks.progress && !callbacks.progress(percent)) throw Stopped{};
    };

    try {
        splitter.Split();
        result.outcome = TOutcome::Done;
        result.volumes = splitter.NumOfDisks();
    } catch (const Stopped&) {
        result.outcome = TOutcome::Cancelled;
    } catch (const kv::EFileError& e) {
        result.error = e.Message();
        // When the file error names no path, the first volume stands in for the file that found
        // the disk full.
        if (e.DiskFull()) result.diskFull = e.Path().empty() ? result.firstVolume : e.Path();
    } catch (const std::exception& e) {
        result.error = {L"sUnexpectedError", {kv::Utf8ToWide(e.what())}};
    }
    if (result.outcome != TOutcome::Done) {
        // A set cut short is useless: its first volume says so, the rest is
        // litter. Once a volume was made, the checksum file there is this
        // split's (the splitter removed an earlier set's first).
        const unsigned created = splitter.VolumesCreated();
        // Volumes are numbered from 1, and only those the splitter reports as created are removed.
        for (unsigned v = 1; v <= created; ++v) ::DeleteFileW(kv::split::VolumeName(result.firstVolume, v).c_str());
        if (created > 0) ::DeleteFileW(kv::split::ChecksumFileName(result.firstVolume).c_str());
        return result;
    }

    // The source is deleted only after a finished split, never after a failed or stopped one.
    if (options.deleteSource) {
        result.sourceDeleted = ::DeleteFileW(options.source.c_str()) != 0;
        result.deleteFailed = !result.sourceDeleted;
    }
    // The row is written even when deleting the source failed. recorded is false when Append gives
    // back no id.
    result.recorded = splits
                          .Append({{"Date", db::Value::Date(db::TodayDate())},
                                   {"OriginalFileName", options.source},
                                   {"NewFileName", result.firstVolume}})
                          .has_value();
    return result;
}

TNotice SplitNotice(const TSplitResult& r, const kv::TLanguage& language) {
    switch (r.outcome) {
    case TOutcome::Done: {
        // Warnings are added below the success text and switch the sign, so a done split with
        // problems still reports its volumes.
        TNotice notice{Say(language, L"sSplitDone", {kv::IntToStr(r.volumes)}) + L"\n" + r.firstVolume};
        auto warn = [&](const wchar_t* key) {
            notice.text += L"\n" + Say(language, key);
            notice.sign = TSign::Warning;
        };
        if (r.deleteFailed) warn(L"sSplitSourceNotDeleted");
        if (!r.recorded) warn(L"sSplitNotRecorded");
        return notice;
    }
    case TOutcome::Cancelled: return {Say(language, L"sSplitCancelled"), TSign::Information};
    case TOutcome::Failed: break;
    }
    // Tested in the order SplitFile checks, so the earliest failure wins. A disk-full error is
    // reported by its own text before the general error text.
    if (!r.destinationRule.Fine())
        return {PathRuleText(r.destinationRule, r.destination, kMaxFolderPath, language), TSign::Warning};
    if (!r.sourceIsFolder.empty()) return {Say(language, L"sSplitSourceIsFolder", {r.sourceIsFolder}), TSign::Warning};
    if (!r.fileInTheWay.empty()) return {Say(language, L"sSplitFolderIsFile", {r.fileInTheWay}), TSign::Warning};
    if (r.folderMissing) return {Say(language, L"sSplitFolderMissing", {r.folder}), TSign::Error};
    if (!r.diskFull.empty()) return {Say(language, L"sSplitDiskFull") + L"\n" + r.diskFull, TSign::Error};
    return {Say(language, L"sSplitFailed") + L"\n" + r.error.In(language), TSign::Error};
}

std::vector<TSplitSet> LoadSplitSets(const db::Table& splits) {
    std::vector<TSplitSet> sets;
    // One set per row, in the table's row order. The name and folder are derived from the original
    // path, not stored separately.
    for (const db::Row& row : splits.Rows()) {
        TSplitSet s;
        s.id = row.Id();
        s.original = row.Text("OriginalFileName");
        s.firstVolume = row.Text("NewFileName");
        s.name = kv::ExtractFileName(s.original);
        s.folder = FolderOf(s.original);
        s.date = row.Text("Date");
        sets.push_back(std::move(s));
    }
    return sets;
}

std::wstring CombineTarget(const TSplitSet& set, const std::wstring& destination) {
    // A blank destination means the original's own folder, so the file comes back where it was
    // split from.
    const std::wstring folder = kv::Trim(destination).empty() ? set.folder : kv::AddBackslash(destination);
    return folder + set.name;
}

TCombineResult CombineFile(const std::wstring& firstVolume, const std::wstring& target,
                           const std::function<bool(const std::wstring&)>& confirmReplace,
                           const std::function<bool(int percent)>& progress) {
    TCombineResult result;
    result.target = target;
    if (kv::DirectoryExists(firstVolume)) {
        result.firstVolumeIsFolder = firstVolume;
        return result;
    }
    // A missing set is the splitter's to report; no folder is made for it.
    if (kv::FileExists(firstVolume) && !DestinationReady(FolderOf(target))) {
        result.fileInTheWay = FileInTheWay(FolderOf(target));
        result.folderMissing = result.fileInTheWay.empty();
        return result;
    }
    // No confirmReplace callback counts as a no, so an existing target is never replaced without a
    // yes.
    if (kv::FileExists(target) && !(confirmReplace && confirmReplace(target))) {
        result.outcome = TOutcome::Cancelled;
        // The declined flag marks a cancel the user chose at the question, which CombineNotice
        // shows with no notice at all.
        result.declined = true;
        return result;
    }
    kv::TFileSplitter splitter;
    // As in SplitFile, FileName is the whole file and SplitFileName the first volume; Join writes
    // the volumes into the file.
    splitter.SetFileName(target);
    splitter.SetSplitFileName(firstVolume);
    splitter.OnProgress = [&](uint16_t percent) {
        if (progress && !progress(percent)) throw Stopped{};
    };
    try {
        // Builds under a temporary name; the target changes only when whole.
        result.verified = splitter.Join() == kv::TJoinCheck::Verified;
        // A Join result other than Verified still counts as Done, only without the verified flag.
        result.strayVolume = splitter.StrayVolume();
        result.outcome = TOutcome::Done;
    } catch (const Stopped&) {
        result.outcome = TOutcome::Cancelled;
    } catch (const kv::EFileError& e) {
        result.error = e.Message();
        result.diskFull = e.DiskFull();
    } catch (const std::exception& e) {
        result.error = {L"sUnexpectedError", {kv::Utf8ToWide(e.what())}};
    }
    return result;
}

TNotice CombineNotice(const TCombineResult& r, const kv::TLanguage& language) {
    // An empty notice means nothing is shown.
    if (r.declined) return {};
    switch (r.outcome) {
    case TOutcome::Done: {
        // An unverified join is reported as a warning alone, and any stray volume goes
        // unmentioned.
        if (!r.verified) return {Say(language, L"sCombineUnverified") + L"\n" + r.target, TSign::Warning};
        TNotice notice{Say(language, L"CombineUnSplitFileOK") + L"\n" + r.target};
        if (!r.strayVolume.empty())
            notice.text += L"\n" + Say(language, L"sCombineStrayVolume") + L"\n" + r.strayVolume;
        return notice;
    }
    case TOutcome::Cancelled: return {Say(language, L"sCombineCancelled"), TSign::Information};
    case TOutcome::Failed: break;
    }
    if (!r.firstVolumeIsFolder.empty())
        return {Say(language, L"sCombineFirstVolumeIsFolder", {r.firstVolumeIsFolder}), TSign::Warning};
    if (!r.fileInTheWay.empty()) return {Say(language, L"sCombineFolderIsFile", {r.fileInTheWay}), TSign::Warning};
    if (r.folderMissing)
        return {Say(language, L"sCombineFolderMissing", {kv::ExtractFilePath(r.target)}), TSign::Error};
    // The disk-full case names the target, since CombineFile records only a flag and no path.
    if (r.diskFull) return {Say(language, L"sCombineDiskFull") + L"\n" + r.target, TSign::Error};
    return {Say(language, L"sCombineFailed") + L"\n" + r.error.In(language), TSign::Error};
}

// Returns the table's answer, so false means the row could not be deleted.
bool ForgetSplitSet(db::Table& splits, long long id) { return splits.Delete(id); }

} // namespace kvn::splitcombine
