// Restore of a backup archive: the path list read into memory, checked as a
// whole, then every listed file written beside its target and moved over it
// only when whole.
#include <windows.h>

#include <cwctype>
#include <unordered_map>

#include <zip.h>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/ZipHandle.h"
#include "logic/PathRules.h"

namespace kvn::backup {

namespace {

// Far beyond any real list; a crafted entry cannot make the program swallow gigabytes.
constexpr zip_uint64_t kMaxPathListBytes = 64u << 20;
// Files whose password check a password must pass before a restore starts.
constexpr int kPasswordChecks = 16;

// libzip's two password failures: none was given, or the one given is wrong.
bool PasswordError(int code) { return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD; }

// How wrongly decrypted bytes fail: not inflatable, or a checksum that does not match.
bool BadDecryption(int code) { return code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA; }

// An empty password goes to libzip as null, not as an empty string.
const char* PasswordOrNull(const std::string& password) { return password.empty() ? nullptr : password.c_str(); }

// Strips one level per call: C:\A\B first makes sure of C:\A, which asks about C:. At three
// characters or fewer it only reports whether the folder exists.
bool MakeFolders(const std::wstring& folder) {
    if (folder.size() <= 3 || kv::DirectoryExists(folder)) return kv::DirectoryExists(folder);
    const std::wstring parent = kv::ExcludeTrailingBackslash(kv::ExtractFilePath(kv::ExcludeTrailingBackslash(folder)));
    if (!MakeFolders(parent)) return false;
    // A folder that appeared between the check and the create still counts as made.
    return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

struct TEntryIndex {
    // Lower-cased, so lookups ignore letter case. emplace keeps the first index when two entry
    // names fold to the same key.
    std::unordered_map<std::wstring, zip_uint64_t> byName;   // lower-case stored name
    // A linear scan over every name; it is used only for a folder with no entry of its own.
    bool HasBelow(const std::wstring& folderName) const {
        const std::wstring prefix = folderName + L"/";
        for (const auto& [name, _] : byName)
            if (name.starts_with(prefix)) return true;
        return false;
    }
};

// keepGoing as the archive is read, a stop remembered: once false, false
// from then on without asking again.
class TAsk {
public:
    // Holds a reference to the caller's function, so a TAsk must not outlive the keepGoing it was
    // given.
    explicit TAsk(const std::function<bool()>& keepGoing) : keepGoing_(keepGoing) {}
    bool operator()() {
        if (!stopped_ && keepGoing_ && !keepGoing_()) stopped_ = true;
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }
    // For the archive's reads; nothing when there is nothing to ask.
    std::function<bool()> ForReads() {
        if (!keepGoing_) return {};
        // The lambda captures this, so the returned function must not be called after the TAsk is
        // gone.
        return [this] { return (*this)(); };
    }

private:
    const std::function<bool()>& keepGoing_;
    bool stopped_ = false;
};

// A stop leaves the index partial, but ask stays false afterwards, so the caller's next ask() call
// ends the restore.
TEntryIndex IndexEntries(zip_t* za, TAsk& ask) {
    TEntryIndex index;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n && ask(); ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // zip_get_name returns UTF-8 here. An entry whose name cannot be read is left out of the
        // index.
        if (name) index.byName.emplace(kv::LowerCase(kv::Utf8ToWide(name)), static_cast<zip_uint64_t>(i));
    }
    return index;
}

FILETIME ToFileTime(time_t t) {
    // Seconds since 1970 become 100-ns ticks since 1601: multiply by 10^7, then add the 1601–1970
    // offset. t = 0 gives exactly 116444736000000000.
    const ULONGLONG v = static_cast<ULONGLONG>(t) * 10000000ULL + 116444736000000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

// A reason in the language's words; never empty, for an empty reason would
// let a refused path pass.
std::wstring Say(std::wstring_view key, std::initializer_list<std::wstring_view> args = {}) {
    // Falls back to the key itself when the language has no text, so the result is never empty.
    std::wstring text = kv::CurrentLanguage().GetMessage(key);
    if (args.size() > 0) text = kv::FormatMsg(text, args);
    return text.empty() ? std::wstring(key) : text;
}

} // namespace

TPathListResult ReadBackupPathList(const std::wstring& zipPath, const std::wstring& password,
                                   const std::function<bool()>& keepGoing) {
    TPathListResult result;
    TAsk ask(keepGoing);
    // Everything set so far is wiped, so a stopped result carries neither an error nor paths.
    const auto stopped = [&] {
        result = {};
        result.stopped = true;
        return result;
    };
    ZipArchive za;
    // If the open failed because of a stop, the result reports stopped; otherwise it carries
    // Open's error.
    if (!za.Open(zipPath, ZIP_RDONLY, result.error, ask.ForReads())) return ask.Stopped() ? stopped() : result;
    // Flags 0: the list is found only under its exact stored name.
    const zip_int64_t idx = zip_name_locate(za.get(), kPathListName, 0);
    zip_stat_t st;
    if (idx < 0 || zip_stat_index(za.get(), static_cast<zip_uint64_t>(idx), 0, &st) != 0) {
        result.error = Say(L"sRestoreNoPathList", {zipPath});
        return result;
    }
    // Checked before the buffer of st.size bytes is allocated.
    if (st.size > kMaxPathListBytes) {
        result.error = Say(L"sRestorePathListTooLarge", {zipPath});
        return result;
    }
    // The password is sent as ANSI bytes.
    const std::string pw = kv::WideToAnsi(password);
    zip_file_t* f = zip_fopen_index_encrypted(za.get(), static_cast<zip_uint64_t>(idx), 0, PasswordOrNull(pw));
    if (!f) {
        if (ask.Stopped()) return stopped();
        // Only a missing or wrong password sets needsPassword; any other open failure stays a
        // plain error.
        result.needsPassword = PasswordError(zip_error_code_zip(zip_get_error(za.get())));
        result.error = Say(L"sPathAndReason", {zipPath, za.ErrorText()});
        return result;
    }
    std::string bytes(static_cast<size_t>(st.size), '\0');
    // A zero-length list skips the read; the extra-byte read below still runs.
    const zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
    char more;
    // The checksum is compared only when a read finds the end.
    if (got != static_cast<zip_int64_t>(bytes.size()) || zip_fread(f, &more, 1) != 0) {
        if (ask.Stopped()) {
            zip_fclose(f);
            return stopped();
        }
        result.error = Say(L"sPathAndReason", {zipPath, ZipErrorText(zip_file_get_error(f))});
        zip_fclose(f);
        return result;
    }
    zip_fclose(f);
    // The bytes are decoded only after the whole list has been read and checked.
    result.paths = DecodePathList(bytes);
    result.ok = true;
    return result;
}

bool BackupPasswordFits(const std::wstring& zipPath, const std::wstring& password,
                        const std::function<bool()>& keepGoing) {
    TAsk ask(keepGoing);
    ZipArchive za;
    std::wstring error;
    if (!za.Open(zipPath, ZIP_RDONLY, error, ask.ForReads())) return true;   // the restore tells why it cannot open
    const std::string pw = kv::WideToAnsi(password);
    // Each encrypted file checks the password against one byte of its own,
    // so a wrong one passes a file's check one time in 256: it has to pass
    // the checks of several files.
    int checked = 0;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    // Checks at most kPasswordChecks encrypted entries. Unencrypted entries, and entries whose
    // stat fails, are skipped and do not count.
    for (zip_int64_t i = 0; i < n && checked < kPasswordChecks && ask(); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || st.encryption_method == ZIP_EM_NONE)
            continue;
        ++checked;
        zip_file_t* f = zip_fopen_index_encrypted(za.get(), static_cast<zip_uint64_t>(i), 0, PasswordOrNull(pw));
        // The first entry that refuses to open decides: false only for a password error, true for
        // any other failure.
        if (!f) return !PasswordError(zip_error_code_zip(zip_get_error(za.get())));
        zip_fclose(f);
    }
    return true;
}

std::wstring CheckRestoreTarget(std::wstring_view path) {
    // "C:\x" is the shortest path accepted. "C:", "C:x" and "\\server\share\x" are refused here.
    if (path.size() < 4 || !std::iswalpha(path[0]) || path[1] != L':' || path[2] != L'\\')
        return Say(L"sRestoreNotFullPath");
    // The scan starts after "C:\", so any later colon marks an alternate stream, as in
    // "C:\a.txt:s".
    for (wchar_t c : path.substr(3)) {
        if (ForbiddenInName(c)) return Say(L"sRestoreBadCharacter");
        if (c == L':') return Say(L"sRestoreStream");
    }
    size_t start = 3;
    // The <= lets the part after the last backslash be checked. A trailing backslash gives an
    // empty last part, which is allowed, while "C:\a\\b" has an empty middle part and is refused.
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        const std::wstring part(path.substr(start, end - start));
        if (part.empty()) {
            if (end != path.size()) return Say(L"sRestoreEmptyPart");
        } else {
            if (part == L"." || part == L"..") return Say(L"sRestoreDotPart");
            if (part.back() == L'.' || part.back() == L' ') return Say(L"sRestoreEndsWithDot");
            if (const std::wstring device = DeviceName(part); !device.empty()) return Say(L"sRestoreDevice", {device});
        }
        start = end + 1;
    }
    // The system's own files are never a backup's target, on this drive or another.
    const std::wstring upper = kv::UpperCase(path);
    // The live Windows folder is checked on its own drive. The size guard keeps a bare root such
    // as "C:\" from matching every path.
    const std::wstring windows = kv::UpperCase(kv::AddBackslash(kv::GetWindowsDirectoryPath()));
    // substr(1) skips the drive letter, so WINDOWS and WINNT are refused on every drive.
    if ((windows.size() > 3 && upper.starts_with(windows)) || upper.substr(1).starts_with(L":\\WINDOWS\\") ||
        upper.substr(1).starts_with(L":\\WINNT\\"))
        return Say(L"sRestoreWindowsFolder");
    return {};
}

TRestorePlan PlanRestore(const std::vector<std::wstring>& paths, const std::function<bool()>& keepGoing) {
    TRestorePlan plan;
    for (const std::wstring& p : paths) {
        if (keepGoing && !keepGoing()) {
            // Targets are cleared, so a stopped plan never runs half a list.
            plan.targets.clear();
            plan.stopped = true;
            return plan;
        }
        std::wstring why = CheckRestoreTarget(p);
        if (!why.empty()) {
            plan.refusedPath = p;
            plan.refusedReason = std::move(why);
            // One refused path clears every target: a hostile list is never restored in part.
            plan.targets.clear();
            return plan;
        }
        plan.targets.push_back(p);
    }
    if (plan.targets.empty()) {
        // An empty list is refused with a reason, so RestoreBackup writes nothing.
        plan.refusedReason = Say(L"sRestoreListEmpty");
    }
    return plan;
}

TRestoreResult RestoreBackup(const std::wstring& zipPath, const std::wstring& password, const TRestorePlan& plan,
                             const TRestoreCallbacks& callbacks) {
    TRestoreResult result;
    if (plan.Refused()) {
        // Outcome stays Failed; the archive is not even opened.
        result.error = Say(L"sPathAndReason", {plan.refusedPath, plan.refusedReason});
        return result;
    }
    TAsk ask(callbacks.keepGoing);
    // Used only before any file is written, so the outcome is Cancelled and no error is set.
    const auto stoppedBeforeAny = [&] {
        result.error.clear();
        result.outcome = TOutcome::Cancelled;
        return result;
    };
    ZipArchive za;
    if (!za.Open(zipPath, ZIP_RDONLY, result.error, ask.ForReads())) return ask.Stopped() ? stoppedBeforeAny() : result;
    const TEntryIndex index = IndexEntries(za.get(), ask);
    const std::string pw = kv::WideToAnsi(password);

    // First pass: sums the sizes of the listed files found, to give progress its total. Folders
    // and missing entries add nothing.
    std::uint64_t total = 0, done = 0;
    for (const std::wstring& target : plan.targets) {
        if (!ask()) return stoppedBeforeAny();
        auto it = index.byName.find(kv::LowerCase(StoredName(target)));
        zip_stat_t st;
        if (it != index.byName.end() && zip_stat_index(za.get(), it->second, 0, &st) == 0) total += st.size;
    }

    // The two to-all answers hold for the rest of this restore. stopped ends the loop, whether
    // from Cancel, keepGoing or progress.
    bool yesToAll = false, noToAll = false, stopped = false;
    // A wrong password that passed the one-byte checks decrypts every file
    // into bytes that do not inflate or fail their checksum; none of them
    // replaces anything.
    unsigned encryptedWhole = 0, encryptedUndecodable = 0;
    // Every failed path is listed, but only the first sets error.
    auto fail = [&](const std::wstring& target, const std::wstring& why) {
        result.failed.push_back(target);
        if (result.error.empty()) result.error = Say(L"sPathAndReason", {target, why});
    };
    // One 1 MiB buffer is reused for every file.
    std::vector<char> buffer(1 << 20);
    for (const std::wstring& target : plan.targets) {
        if (stopped || !ask()) {
            stopped = true;
            break;
        }
        // Looked up by the stored name, lower-cased, in the same form the index uses.
        const std::wstring name = kv::LowerCase(StoredName(target));
        auto it = index.byName.find(name);
        if (it == index.byName.end()) {
            // A folder: its own entry, or only entries below it (older archives).
            if (index.byName.count(name + L"/") || index.HasBelow(name)) {
                // Checked before MakeFolders, so foldersMade counts only folders this restore
                // created.
                const bool there = kv::DirectoryExists(target);
                if (!MakeFolders(target)) fail(target, Say(L"sRestoreFolderNotMade"));
                else if (!there) ++result.foldersMade;
            } else {
                fail(target, Say(L"sRestoreNotInArchive"));
            }
            continue;
        }
        zip_stat_t st;
        if (zip_stat_index(za.get(), it->second, 0, &st) != 0) {
            fail(target, za.ErrorText());
            continue;
        }

        // A file cannot replace a folder of the same path.
        if (kv::DirectoryExists(target)) {
            fail(target, Say(L"sRestoreFolderInTheWay"));
            continue;
        }
        if (kv::FileExists(target)) {
            // With no askOverwrite callback, an existing file is kept.
            TOverwrite answer = yesToAll ? TOverwrite::Yes : noToAll ? TOverwrite::No
                                : callbacks.askOverwrite ? callbacks.askOverwrite(target) : TOverwrite::No;
            if (answer == TOverwrite::YesToAll) yesToAll = true;
            if (answer == TOverwrite::NoToAll) noToAll = true;
            if (answer == TOverwrite::Cancel) {
                stopped = true;
                break;
            }
            if (answer == TOverwrite::No || answer == TOverwrite::NoToAll) {
                ++result.kept;
                // A kept file's bytes still count as done, so progress can reach total.
                done += st.size;
                continue;
            }
        }

        // The temp file goes in the target's own folder, on the same volume, so MoveFileExW below
        // renames it rather than copying it.
        const std::wstring folder = kv::ExtractFilePath(target);
        if (!MakeFolders(kv::ExcludeTrailingBackslash(folder))) {
            fail(target, Say(L"sRestoreParentNotMade"));
            continue;
        }
        zip_file_t* f = zip_fopen_index_encrypted(za.get(), it->second, 0, PasswordOrNull(pw));
        if (!f && ask.Stopped()) {
            stopped = true;
            break;
        }
        if (!f) {
            // A password error ends the loop, and later targets are neither restored nor listed in
            // failed.
            if (PasswordError(zip_error_code_zip(zip_get_error(za.get())))) {
                // Every later file would fail the same way.
                result.needsPassword = true;
                fail(target, za.ErrorText());
                break;
            }
            fail(target, za.ErrorText());
            continue;
        }
        wchar_t temp[MAX_PATH * 2];
        // GetTempFileNameW with 0 creates an empty, uniquely named file; CREATE_ALWAYS below opens
        // it again and truncates it.
        if (!::GetTempFileNameW(folder.c_str(), L"kvr", 0, temp)) {
            zip_fclose(f);
            fail(target, SystemErrorText(::GetLastError()));
            continue;
        }
        std::wstring why;
        {
            // Share mode 0 keeps others out while writing. The block closes the handle before the
            // move.
            kv::UniqueHandle out(::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                               nullptr));
            if (!out) why = SystemErrorText(::GetLastError());
            while (why.empty()) {
                const zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
                // A read error after a stop counts as the stop, not as a failure.
                if (n < 0 && ask.Stopped()) {
                    stopped = true;
                    why = L"stopped";
                    break;
                }
                if (n < 0) {
                    why = ZipErrorText(zip_file_get_error(f));
                    break;
                }
                // libzip reports end of data; by this point it has compared the checksum.
                if (n == 0) break;
                DWORD written = 0;
                if (!::WriteFile(out.get(), buffer.data(), static_cast<DWORD>(n), &written, nullptr)) {
                    why = SystemErrorText(::GetLastError());
                    break;
                }
                if (written != static_cast<DWORD>(n)) {   // a short write without an error: the disk is full
                    why = SystemErrorText(ERROR_DISK_FULL);
                    break;
                }
                done += static_cast<std::uint64_t>(n);
                // A stop here leaves the target untouched: the partly written temp file is deleted
                // below.
                if ((callbacks.progress && !callbacks.progress(done, total)) || !ask()) {
                    stopped = true;
                    why = L"stopped";
                    break;
                }
            }
            // The archive's modification time is set while the handle is still open.
            if (why.empty() && (st.valid & ZIP_STAT_MTIME)) {
                const FILETIME ft = ToFileTime(st.mtime);
                ::SetFileTime(out.get(), nullptr, nullptr, &ft);
            }
        }
        // These counts feed the wrong-password check after the loop.
        if (st.encryption_method != ZIP_EM_NONE) {
            if (why.empty()) ++encryptedWhole;
            else if (BadDecryption(zip_error_code_zip(zip_file_get_error(f)))) ++encryptedUndecodable;
        }
        zip_fclose(f);
        // The target is replaced only after the temp file was fully written.
        if (why.empty() && !::MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING))
            why = SystemErrorText(::GetLastError());
        if (!why.empty()) {
            ::DeleteFileW(temp);
            // After a stop the temp file is removed and the path is not recorded as failed.
            if (stopped) break;
            fail(target, why);
            continue;
        }
        ++result.restored;
    }

    // Example: three encrypted files, all failing to decrypt, nothing else failed, so
    // failed.size() is 3 and needsPassword is set. One cleanly restored encrypted file, or any
    // other kind of failure, rules this out.
    if (!stopped && encryptedUndecodable > 0 && encryptedWhole == 0 && encryptedUndecodable == result.failed.size()) {
        // Every protected file failed alike: the password is wrong, not the archive.
        result.needsPassword = true;
        result.outcome = TOutcome::Failed;
        return result;
    }
    // Folders that were made count as having done something, just as restored files do.
    const bool madeSome = result.restored > 0 || result.foldersMade > 0;
    if (stopped)
        result.outcome = madeSome ? TOutcome::Partial : TOutcome::Cancelled;
    else if (!result.failed.empty())
        result.outcome = madeSome ? TOutcome::Partial : TOutcome::Failed;
    else
        result.outcome = TOutcome::Done;
    return result;
}

} // namespace kvn::backup
