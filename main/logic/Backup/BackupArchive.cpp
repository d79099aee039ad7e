#include "logic/Backup/BackupArchive.h"

#include <windows.h>

#include <algorithm>
#include <thread>
#include <unordered_set>

#include <zip.h>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Backup/BackupList.h"
#include "logic/Backup/DeflatePool.h"
#include "logic/Backup/DeflateSource.h"
#include "logic/Backup/ZipHandle.h"

namespace kvn::backup {

namespace {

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
    why = path + L": " + SystemErrorText(::GetLastError());
    return false;
}

struct TJobState {
    const std::function<bool()>* keepGoing;
    const TProgress* progress;
    std::uint64_t total;
    bool stopped = false;
};

void OnProgress(zip_t*, double fraction, void* ud) {
    auto* s = static_cast<TJobState*>(ud);
    if (*s->progress && !(*s->progress)(static_cast<std::uint64_t>(fraction * static_cast<double>(s->total)), s->total))
        s->stopped = true;
}

int OnCancel(zip_t*, void* ud) {
    auto* s = static_cast<TJobState*>(ud);
    if (!s->stopped && *s->keepGoing && !(*s->keepGoing)()) s->stopped = true;
    return s->stopped ? 1 : 0;
}

// Adds src under name, or replaces the entry of that name (letter case
// ignored, as Windows names are); returns the entry's index or -1.
zip_int64_t AddOrReplace(zip_t* za, const std::string& name, zip_source_t* src) {
    const zip_int64_t found = zip_name_locate(za, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_UTF_8);
    if (found >= 0) {
        if (zip_file_replace(za, static_cast<zip_uint64_t>(found), src, ZIP_FL_ENC_UTF_8) < 0) return -1;
        return found;
    }
    return zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
}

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

std::string EncodePathList(const std::vector<std::wstring>& paths) {
    std::wstring text;
    for (const std::wstring& p : paths) text += p + L"\r\n";
    if (text.empty()) return {};
    BOOL lossy = FALSE;
    const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, &lossy);
    if (n > 0 && !lossy) {
        std::string out(static_cast<size_t>(n), '\0');
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                              nullptr, nullptr);
        return out;
    }
    // A name the code page cannot spell would come back as another path.
    return "\xEF\xBB\xBF" + kv::WideToUtf8(text);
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

TArchiveResult WriteBackupArchive(const std::vector<std::wstring>& paths, const std::wstring& zipPath,
                                  const TArchiveOptions& options, const std::function<bool()>& keepGoing,
                                  const TProgress& progress) {
    TArchiveResult result;
    if (options.level < 0 || options.level > 9) {
        result.error = L"The compression level must be 0 to 9.";
        return result;
    }
    const std::wstring self = FullPath(zipPath);
    if (kv::DirectoryExists(self)) {
        result.error = zipPath + L" is a folder.";
        return result;
    }

    // What goes in, in list order; the archive never packs itself.
    struct TItem {
        std::wstring path;
        std::string name;
        bool folder;
    };
    std::vector<TItem> items;
    std::unordered_set<std::wstring> bareNames;
    std::uint64_t total = 0;
    for (const std::wstring& path : paths) {
        if (kv::SameText(FullPath(path), self)) {
            result.skipped.push_back(path);
            continue;
        }
        WIN32_FILE_ATTRIBUTE_DATA fa{};
        if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa)) {
            result.error = path + L": " + SystemErrorText(::GetLastError());
            return result;
        }
        const bool folder = (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!options.withPathList) {
            if (folder) continue;
            // Bare names: a second file of one name would silently replace the first.
            const std::wstring bare = kv::ExtractFileName(path);
            if (!bareNames.insert(kv::LowerCase(bare)).second) {
                result.error = L"Two of the files are named " + bare + L"; the archive keeps bare names, so it "
                               L"cannot hold both.";
                return result;
            }
            items.push_back({path, kv::WideToUtf8(bare), false});
        } else {
            std::wstring stored = StoredName(path);
            if (stored.empty()) continue;
            if (folder) stored += L'/';
            items.push_back({path, kv::WideToUtf8(stored), folder});
        }
        if (!folder) {
            std::wstring why;
            if (!Readable(path, why)) {
                result.error = why;
                return result;
            }
            total += (static_cast<std::uint64_t>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
        }
    }
    if (items.empty()) {
        result.error = L"There is nothing to put into the archive.";
        return result;
    }

    ZipArchive za;
    std::wstring openError;
    if (!za.Open(zipPath, ZIP_CREATE, openError)) {
        result.error = openError;
        return result;
    }

    const std::string password = kv::WideToAnsi(options.password);
    // One pool per archive (no workers: everything deflated as libzip reads
    // it); the sources made from it keep it alive.
    const auto deflaters = std::make_shared<TDeflatePool>(options.level, DeflateWorkers());
    std::vector<std::wstring> listed;
    for (const TItem& item : items) {
        zip_int64_t idx = -1;
        if (item.folder) {
            idx = zip_name_locate(za.get(), item.name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_UTF_8);
            if (idx < 0) idx = zip_dir_add(za.get(), item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // Stored files need no compressor; deflated ones come from the pool's threads.
            zip_source_t* src = options.level == 0 ? zip_source_win32w(za.get(), item.path.c_str(), 0, -1)
                                                   : DeflateFileSource(za.get(), item.path, deflaters);
            if (!src) {
                result.error = item.path + L": " + za.ErrorText();
                return result;
            }
            idx = AddOrReplace(za.get(), item.name, src);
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
            result.error = item.path + L": " + za.ErrorText();
            return result;
        }
        listed.push_back(item.path);
        ++result.added;
    }

    std::string pathList;
    if (options.withPathList) {
        pathList = EncodePathList(listed);
        zip_source_t* src = zip_source_buffer(za.get(), pathList.data(), pathList.size(), 0);
        const zip_int64_t idx = src ? AddOrReplace(za.get(), kPathListName, src) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            result.error = za.ErrorText();
            return result;
        }
        // The list stays readable without the password.
        zip_file_set_encryption(za.get(), static_cast<zip_uint64_t>(idx), ZIP_EM_NONE, nullptr);
        zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(idx),
                                 options.level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(options.level));
    }

    deflaters->Start();   // every source is made
    TJobState state{&keepGoing, &progress, total};
    zip_register_progress_callback_with_state(za.get(), 0.001, OnProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(za.get(), OnCancel, nullptr, &state);
    std::wstring closeError;
    if (!za.Close(closeError)) {
        if (state.stopped) {
            result.outcome = TOutcome::Cancelled;
        } else {
            result.error = closeError;
        }
        result.added = 0;
        return result;
    }
    result.outcome = TOutcome::Done;
    return result;
}

} // namespace kvn::backup
