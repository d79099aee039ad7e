#include "logic/Backup/BackupArchive.h"

#include <windows.h>

#include <algorithm>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <zip.h>

#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/BackupList.h"
#include "logic/Backup/DeflatePool.h"
#include "logic/Backup/DeflateSource.h"
#include "logic/Backup/ZipHandle.h"

namespace kvn::backup {

namespace {

std::wstring Say(std::wstring_view key, std::initializer_list<std::wstring_view> args = {}) {
    return kv::FormatMsg(kv::CurrentLanguage().GetMessage(key), args);
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buf)), buf, nullptr);
    return n > 0 && n < std::size(buf) ? std::wstring(buf, n) : path;
}

// Open and close once: a missing or locked file is found before the
// archive is written, not halfway through it.
bool Readable(const std::wstring& path, std::wstring& why) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h) return true;
    why = SystemErrorText(::GetLastError());
    return false;
}

// What libzip's callbacks ask while the archive is written: the job's one
// "go on?" (which also stops the deflate workers) and the progress.
struct TJobState {
    const std::function<bool()>* ask;
    const TProgress* progress;
    std::uint64_t total;
    const TDeflatePool* pool;
    bool progressStopped = false;
};

void OnProgress(zip_t*, double fraction, void* ud) {
    auto* s = static_cast<TJobState*>(ud);
    if (*s->progress && !(*s->progress)(static_cast<std::uint64_t>(fraction * static_cast<double>(s->total)), s->total))
        s->progressStopped = true;
}

int OnCancel(zip_t*, void* ud) {
    auto* s = static_cast<TJobState*>(ud);
    if (s->pool && s->pool->OpenFailed()) return 1;   // no need to write on: the archive is made again
    return (*s->ask)() && !s->progressStopped ? 0 : 1;
}

// One listed path as it goes in: its stored (or bare) name and what the
// system said about it when it was looked at.
struct TItem {
    std::wstring path;
    std::wstring name;
    bool folder = false;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
};

std::uint64_t FileSize(const WIN32_FILE_ATTRIBUTE_DATA& fa) {
    return (static_cast<std::uint64_t>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
}

// The archive's entries by name, letter case ignored as Windows ignores it:
// libzip looks such names up one entry after another, which made a backup
// of many files take time by the square of their number.
class TNameIndex {
public:
    explicit TNameIndex(zip_t* za) {
        const zip_int64_t n = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < n; ++i)
            if (const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
                Add(kv::Utf8ToWide(name), i);
    }
    zip_int64_t Find(const std::wstring& name) const {
        const auto it = index_.find(kv::LowerCase(name));
        return it == index_.end() ? -1 : it->second;
    }
    void Add(const std::wstring& name, zip_int64_t i) { index_.emplace(kv::LowerCase(name), i); }
    void Clear() { index_ = {}; }

private:
    std::unordered_map<std::wstring, zip_int64_t> index_;
};

// All processors but the one writing the archive.
unsigned DeflateWorkers() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 1 ? std::min(n - 1, 15u) : 0;
}

} // namespace

std::wstring StoredName(std::wstring_view path) {
    std::wstring name(path.substr(DrivePart(path).size()));
    for (wchar_t& c : name)
        if (c == L'\\') c = L'/';
    const size_t first = name.find_first_not_of(L'/');
    return first == std::wstring::npos ? std::wstring() : name.substr(first);
}

namespace {

// The path list's bytes, asking keepGoing between blocks of paths: a list
// of many paths takes long enough to hold a window. False when stopped.
bool EncodePathList(const std::vector<std::wstring>& paths, const std::function<bool()>& keepGoing,
                    std::string& out) {
    constexpr size_t kBlock = 2048;
    out.clear();
    bool lossy = false;
    for (size_t first = 0; first < paths.size() && !lossy; first += kBlock) {
        if (keepGoing && !keepGoing()) return false;
        std::wstring text;
        for (size_t i = first; i < paths.size() && i < first + kBlock; ++i) text += paths[i] + L"\r\n";
        BOOL lost = FALSE;
        const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, &lost);
        lossy = n <= 0 || lost;
        if (lossy) break;
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data() + at,
                              n, nullptr, nullptr);
    }
    if (!lossy) return true;
    // A name the code page cannot spell would come back as another path.
    out = "\xEF\xBB\xBF";
    for (size_t first = 0; first < paths.size(); first += kBlock) {
        if (keepGoing && !keepGoing()) return false;
        std::wstring text;
        for (size_t i = first; i < paths.size() && i < first + kBlock; ++i) text += paths[i] + L"\r\n";
        out += kv::WideToUtf8(text);
    }
    return true;
}

} // namespace

std::string EncodePathList(const std::vector<std::wstring>& paths) {
    std::string out;
    EncodePathList(paths, {}, out);
    return out;
}

std::vector<std::wstring> DecodePathList(std::string_view bytes) {
    std::wstring text;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = kv::Utf8ToWide(bytes.substr(3));
    else
        text = kv::AnsiToWide(bytes);
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

namespace {

// The listed paths that go in, in list order, with the bytes to deflate.
struct TCollected {
    std::vector<TItem> items;
    std::uint64_t total = 0;
};

// Looks at every listed path: the archive never packs itself, a path the
// restore would refuse refuses the archive (every such path is named), a
// file that cannot be read fails it or is left out. With probe each file is opened once, so a locked
// one is found before the archive is written; without, it turns up while
// the archive is written. False: result says why nothing is written.
bool Collect(const std::vector<std::wstring>& paths, const std::wstring& self, const TArchiveOptions& options,
             bool probe, const std::function<bool()>& stopped, TArchiveResult& result, TCollected& out) {
    const std::wstring selfName = kv::ExtractFileName(self);
    std::unordered_set<std::wstring> bareNames;
    out.items.reserve(paths.size());
    for (const std::wstring& path : paths) {
        if (stopped()) {
            result.outcome = TOutcome::Cancelled;
            return false;
        }
        if (kv::SameText(kv::ExtractFileName(path), selfName) && kv::SameText(FullPath(path), self)) {
            result.skipped.push_back(path);
            continue;
        }
        if (options.withPathList) {
            if (std::wstring why = CheckRestoreTarget(path); !why.empty()) {
                result.refused.push_back({path, std::move(why)});
                continue;
            }
        }
        // Refused already: only the names are looked at, so the user learns of all of them at once.
        if (!result.refused.empty()) continue;
        WIN32_FILE_ATTRIBUTE_DATA fa{};
        std::wstring why;
        if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa))
            why = SystemErrorText(::GetLastError());
        else if (probe && !(fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            Readable(path, why);
        if (!why.empty()) {
            if (!options.leaveOutUnreadable) {
                result.error = Say(L"sPathAndReason", {path, why});
                return false;
            }
            result.leftOut.push_back({path, why});
            continue;
        }
        TItem item{path, {}, (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, fa};
        if (!options.withPathList) {
            if (item.folder) continue;
            // Bare names: a second file of one name would silently replace the first.
            const std::wstring bare = kv::ExtractFileName(path);
            if (!bareNames.insert(kv::LowerCase(bare)).second) {
                result.error = Say(L"sArchiveSameBareName", {bare});
                return false;
            }
            item.name = bare;
        } else {
            item.name = StoredName(path);
            if (item.name.empty()) continue;
            if (item.folder) item.name += L'/';
        }
        if (!item.folder) out.total += FileSize(fa);
        out.items.push_back(std::move(item));
    }
    if (!result.refused.empty()) {
        result.refusedPath = result.refused.front().path;
        result.refusedReason = result.refused.front().why;
        result.error = Say(L"sPathAndReason", {result.refusedPath, result.refusedReason});
        return false;
    }
    if (out.items.empty()) {
        result.error = Say(L"sArchiveNothingToPut");
        for (const TLeftOut& left : result.leftOut)
            result.error += L"\n" + Say(L"sPathAndReason", {left.path, left.why});
        return false;
    }
    return true;
}

enum class TWritten { Done, Failed, Cancelled, Unreadable };

TWritten WriteItems(const TCollected& in, const std::wstring& zipPath, const TArchiveOptions& options,
                    const std::function<bool()>& keepGoing, const TProgress& progress, TArchiveResult& result) {
    // Asked by every step of the writing: the archive file's writes, libzip
    // between entries, the writer waiting for a worker, libzip freeing the
    // entries. Declared before the archive and the pool that ask it. Once
    // stopped it answers false, the workers open no more files, and the job
    // is still asked (a window's job keeps answering while the stop is
    // carried out). Once the new archive has replaced the old one nothing is
    // stopped any more: the job is still asked, for its window, but a stop
    // then changes nothing (the archive is made).
    bool writeStopped = false, committed = false;
    std::weak_ptr<TDeflatePool> pool;
    const std::function<bool()> ask = [&] {
        const bool goOn = !keepGoing || keepGoing();
        if (committed) return true;
        if (!goOn && !writeStopped) {
            writeStopped = true;
            if (const auto p = pool.lock()) p->Stop();
        }
        return !writeStopped;
    };
    ZipArchive za;
    if (!za.Open(zipPath, ZIP_CREATE, result.error, ask, [&] { committed = true; })) return TWritten::Failed;
    TNameIndex names(za.get());

    const std::string password = kv::WideToAnsi(options.password);
    // One pool per archive (no workers: everything deflated as libzip reads
    // it); the sources made from it keep it alive.
    const auto deflaters = std::make_shared<TDeflatePool>(options.level, DeflateWorkers());
    pool = deflaters;
    std::vector<std::wstring> listed;
    listed.reserve(in.items.size());
    for (const TItem& item : in.items) {
        if (!ask()) return TWritten::Cancelled;
        const std::string name = kv::WideToUtf8(item.name);
        zip_int64_t idx = names.Find(item.name);
        if (item.folder) {
            if (idx < 0) idx = zip_dir_add(za.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // Stored files need no compressor; deflated ones come from the pool's threads.
            zip_source_t* src = options.level == 0
                                    ? zip_source_win32w(za.get(), item.path.c_str(), 0, -1)
                                    : DeflateFileSource(za.get(), item.path, item.attributes, deflaters);
            if (!src) {
                result.error = Say(L"sPathAndReason", {item.path, za.ErrorText()});
                return TWritten::Failed;
            }
            if (idx >= 0) {
                if (zip_file_replace(za.get(), static_cast<zip_uint64_t>(idx), src, ZIP_FL_ENC_UTF_8) < 0) idx = -1;
            } else {
                idx = zip_file_add(za.get(), name.c_str(), src, ZIP_FL_ENC_UTF_8);
            }
            if (idx < 0) {
                zip_source_free(src);
            } else {
                const auto i = static_cast<zip_uint64_t>(idx);
                const bool ok =
                    zip_set_file_compression(za.get(), i, options.level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                             static_cast<zip_uint32_t>(options.level)) == 0 &&
                    zip_file_set_encryption(za.get(), i, password.empty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE,
                                            password.empty() ? nullptr : password.c_str()) == 0;
                if (!ok) idx = -1;
            }
        }
        if (idx < 0) {
            result.error = Say(L"sPathAndReason", {item.path, za.ErrorText()});
            return TWritten::Failed;
        }
        names.Add(item.name, idx);
        listed.push_back(item.path);
        ++result.added;
    }

    std::string pathList;
    if (options.withPathList) {
        if (!EncodePathList(listed, ask, pathList)) return TWritten::Cancelled;
        zip_source_t* src = zip_source_buffer(za.get(), pathList.data(), pathList.size(), 0);
        zip_int64_t idx = names.Find(kv::AnsiToWide(kPathListName));
        if (src && idx >= 0) {
            if (zip_file_replace(za.get(), static_cast<zip_uint64_t>(idx), src, 0) < 0) idx = -1;
        } else if (src) {
            idx = zip_file_add(za.get(), kPathListName, src, 0);
        }
        if (idx < 0) {
            if (src) zip_source_free(src);
            result.error = za.ErrorText();
            return TWritten::Failed;
        }
        // The list stays readable without the password.
        zip_file_set_encryption(za.get(), static_cast<zip_uint64_t>(idx), ZIP_EM_NONE, nullptr);
        zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(idx),
                                 options.level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(options.level));
    }

    // Not needed any more: freed now rather than with the archive's entries,
    // each a step of its own for a list of many files.
    names.Clear();
    if (!ask()) return TWritten::Cancelled;
    listed = {};
    if (!ask()) return TWritten::Cancelled;
    deflaters->SetAsk(ask);
    deflaters->Start();   // every source is made
    TJobState state{&ask, &progress, in.total, deflaters.get()};
    zip_register_progress_callback_with_state(za.get(), 0.001, OnProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(za.get(), OnCancel, nullptr, &state);
    std::wstring closeError;
    if (za.Close(closeError)) return TWritten::Done;
    // Not written: the workers stop before libzip frees the entries.
    deflaters->Stop();
    if (writeStopped || state.progressStopped) return TWritten::Cancelled;
    result.error = closeError;
    result.diskFull = za.DiskFull();
    if (deflaters->OpenFailed()) {
        result.error = Say(L"sPathAndReason",
                           {deflaters->FailedPath(), SystemErrorText(static_cast<DWORD>(deflaters->FailedError()))});
        return TWritten::Unreadable;
    }
    return zip_error_code_zip(zip_get_error(za.get())) == ZIP_ER_OPEN ? TWritten::Unreadable : TWritten::Failed;
}

} // namespace

TArchiveResult WriteBackupArchive(const std::vector<std::wstring>& paths, const std::wstring& zipPath,
                                  const TArchiveOptions& options, const std::function<bool()>& keepGoing,
                                  const TProgress& progress) {
    TArchiveResult result;
    if (options.level < 0 || options.level > 9) {
        result.error = Say(L"sArchiveLevelWrong");
        return result;
    }
    const std::wstring self = FullPath(zipPath);
    if (kv::DirectoryExists(self)) {
        result.error = Say(L"sArchiveIsFolder", {zipPath});
        return result;
    }
    const auto stopped = [&] { return keepGoing && !keepGoing(); };
    // Opening every file twice costs more than the archive's writing: a file
    // that cannot be read is looked for before writing only when it must fail
    // the archive, or when one turned up while writing (then all are looked at).
    for (const bool probe : {!options.leaveOutUnreadable, true}) {
        result = TArchiveResult{};
        result.leftOut = options.unlisted;
        TCollected collected;
        if (!Collect(paths, self, options, probe, stopped, result, collected)) return result;
        const TWritten written = WriteItems(collected, zipPath, options, keepGoing, progress, result);
        if (written == TWritten::Unreadable && !probe) continue;
        switch (written) {
        case TWritten::Done: result.outcome = result.leftOut.empty() ? TOutcome::Done : TOutcome::Partial; break;
        case TWritten::Cancelled: result.outcome = TOutcome::Cancelled; break;
        default: result.outcome = TOutcome::Failed; break;
        }
        if (result.outcome != TOutcome::Done && result.outcome != TOutcome::Partial) result.added = 0;
        return result;
    }
    return result;
}

} // namespace kvn::backup
