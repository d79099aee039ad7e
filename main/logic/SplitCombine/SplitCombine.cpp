#include "logic/SplitCombine/SplitCombine.h"

#include <windows.h>

#include <cwctype>

#include "core/FileSplitter.h"
#include "core/Functions.h"
#include "core/SplitVolumes.h"
#include "core/Strings.h"
#include "logic/Database.h"

namespace kvn::splitcombine {

namespace {

// Thrown out of the splitter's progress event when the page says stop.
struct Stopped {};

std::wstring FolderOf(const std::wstring& path) { return kv::ExtractFilePath(path); }

} // namespace

std::optional<std::int64_t> ParseVolumeSize(std::wstring_view text, int unitIndex) {
    if (unitIndex < 0 || unitIndex > 3) return std::nullopt;
    const std::wstring t = kv::Trim(text);
    if (t.empty() || t.size() > 12) return std::nullopt;
    std::int64_t n = 0;
    for (wchar_t c : t) {
        if (c < L'0' || c > L'9') return std::nullopt;
        n = n * 10 + (c - L'0');
    }
    const std::int64_t size = n << (10 * unitIndex);
    if (n > (kMaxVolumeSize >> (10 * unitIndex)) || size < kMinVolumeSize || size > kMaxVolumeSize) return std::nullopt;
    return size;
}

std::wstring FirstVolumeName(const std::wstring& source, const std::wstring& destination) {
    const std::wstring name = kv::ExtractFileName(source);
    const std::wstring ext = kv::ExtractFileExt(name);
    // Cut at the first place the extension's text occurs, as stored sets were named.
    const std::wstring base = ext.empty() ? name : name.substr(0, name.find(ext));
    const std::wstring folder = kv::Trim(destination).empty() ? FolderOf(source) : kv::AddBackslash(destination);
    return folder + base + L".spl";
}

TSplitResult SplitFile(const TSplitOptions& options, const TSplitCallbacks& callbacks, db::Table& splits) {
    TSplitResult result;
    result.firstVolume = FirstVolumeName(options.source, options.destination);
    if (options.volumeSize < kMinVolumeSize || options.volumeSize > kMaxVolumeSize) {
        result.error = L"The volume size must be " + kv::IntToStr(kMinVolumeSize) + L" to " +
                       kv::IntToStr(kMaxVolumeSize) + L" bytes.";
        return result;
    }

    kv::TFileSplitter splitter;
    splitter.SetFileName(options.source);
    splitter.SetSplitFileName(result.firstVolume);
    splitter.SetSize(options.volumeSize);
    splitter.SetBufferSize(options.volumeSize);
    unsigned written = 0;   // highest volume that received bytes
    unsigned current = 0;
    splitter.OnNeedDisk = [&](uint16_t volume, uint16_t, bool&) {
        current = volume;
        if (!options.variableSize || !callbacks.askSize) return;
        if (std::optional<std::int64_t> size = callbacks.askSize(volume, splitter.Size())) splitter.SetBufferSize(*size);
    };
    splitter.OnProgress = [&](uint16_t percent) {
        written = current;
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
    } catch (const std::exception& e) {
        result.error = kv::Utf8ToWide(e.what());
    }
    if (result.outcome != TOutcome::Done) {
        // A set cut short is useless: its first volume says so, the rest is litter.
        for (unsigned v = 1; v <= written; ++v)
            ::DeleteFileW(kv::split::VolumeName(result.firstVolume, v).c_str());
        return result;
    }

    if (options.deleteSource) {
        result.sourceDeleted = ::DeleteFileW(options.source.c_str()) != 0;
        result.deleteFailed = !result.sourceDeleted;
    }
    result.recorded = splits
                          .Append({{"Date", db::Value::Date(db::TodayDate())},
                                   {"OriginalFileName", options.source},
                                   {"NewFileName", result.firstVolume}})
                          .has_value();
    return result;
}

std::vector<TSplitSet> LoadSplitSets(const db::Table& splits) {
    std::vector<TSplitSet> sets;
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
    const std::wstring folder = kv::Trim(destination).empty() ? set.folder : kv::AddBackslash(destination);
    return folder + set.name;
}

TCombineResult CombineFile(const std::wstring& firstVolume, const std::wstring& target,
                           const std::function<bool(const std::wstring&)>& confirmReplace,
                           const std::function<bool(int percent)>& progress) {
    TCombineResult result;
    result.target = target;
    if (kv::FileExists(target) && !(confirmReplace && confirmReplace(target))) {
        result.outcome = TOutcome::Cancelled;
        result.declined = true;
        return result;
    }
    kv::TFileSplitter splitter;
    splitter.SetFileName(target);
    splitter.SetSplitFileName(firstVolume);
    splitter.OnProgress = [&](uint16_t percent) {
        if (progress && !progress(percent)) throw Stopped{};
    };
    try {
        splitter.Join();   // builds under a temporary name; the target changes only when whole
        result.outcome = TOutcome::Done;
    } catch (const Stopped&) {
        result.outcome = TOutcome::Cancelled;
    } catch (const kv::EFileError& e) {
        result.error = e.Message();
    } catch (const std::exception& e) {
        result.error = kv::Utf8ToWide(e.what());
    }
    return result;
}

bool ForgetSplitSet(db::Table& splits, long long id) { return splits.Delete(id); }

} // namespace kvn::splitcombine
