#include "logic/Recovery/RecoveryStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/Strings.h"
#include "logic/FileUtils/TimeStamp.h"
#include "logic/Recovery/StoreFolder.h"
#include "logic/WindowSetup.h"

namespace kvn::recovery {

using db::Value;

namespace {

// Moves confirmed in one commit; a killed run leaves at most this many rows
// for the next start to settle.
constexpr size_t kConfirmBatch = 256;
// Names tried when the stamp's name is taken by files without rows.
constexpr int kNameAttempts = 100;

std::wstring Key(const std::wstring& folder, const std::wstring& name) { return kv::UpperCase(folder + name); }

bool IsFile(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The store keeps plain files only: a folder, a junction or any other link
// under a stored name was put there by somebody else.
bool FolderOrLink(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

TRecoveryFile FromRow(const db::Row& row) {
    TRecoveryFile f;
    f.Id = row.Id();
    f.Date = row.Date("Date").value_or(0);
    f.OriginalFileName = row.Text("OriginalFileName");
    f.NewLocation = row.Text("NewLocation");
    f.NewFileName = row.Text("NewFileName");
    return f;
}

bool IsPending(const db::Row& row) { return row.Text("Pending") == L"1"; }

bool AllDigits(std::wstring_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// No "." or ".." part and no "/": the folder is named as the store names it.
bool PlainFolder(const std::wstring& folder) {
    if (folder.find(L'/') != std::wstring::npos) return false;
    size_t start = folder.rfind(L"\\\\", 0) == 0 ? 2 : 0;
    while (start < folder.size()) {
        size_t end = folder.find(L'\\', start);
        if (end == std::wstring::npos) end = folder.size();
        const std::wstring_view part = std::wstring_view(folder).substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool IsStoredName(const std::wstring& name) {
    const size_t bar = name.find(L'_');
    if (bar == std::wstring::npos) return AllDigits(name);
    return AllDigits(std::wstring_view(name).substr(0, bar)) && AllDigits(std::wstring_view(name).substr(bar + 1));
}

SYSTEMTIME LocalNow() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return st;
}

std::vector<TRecoveryDay> GroupByDay(const std::vector<TRecoveryFile>& files) {
    std::vector<TRecoveryDay> days;
    std::unordered_map<kv::TDateTime, size_t> dayIndex;
    for (size_t i = 0; i < files.size(); ++i) {
        const kv::TDateTime day = std::floor(files[i].Date);
        const auto [at, added] = dayIndex.try_emplace(day, days.size());
        if (added) days.push_back(TRecoveryDay{day, {}});
        days[at->second].Files.push_back(i);
    }
    return days;
}

TRecoveryStore::TRecoveryStore(db::Table& table, TStoreOptions options) : table_(table), options_(std::move(options)) {
    if (!options_.Clock) options_.Clock = LocalNow;
    if (!options_.StoreFolder) options_.StoreFolder = StoreFolderFor;
}

TRecoveryStore::~TRecoveryStore() { ConfirmMoves(); }

bool TRecoveryStore::LoadTakenNames() {
    if (takenLoaded_) return true;
    std::vector<db::Row> rows = table_.Rows();
    if (!table_.LastError().empty()) {
        error_ = table_.LastError();
        return false;
    }
    for (const db::Row& row : rows) taken_.insert(Key(row.Text("NewLocation"), row.Text("NewFileName")));
    takenLoaded_ = true;
    return true;
}

// Digits only: the stamp, then the stamp followed by a counter. Stamps have
// a fixed length, so a counted name never meets another stamp.
std::wstring TRecoveryStore::FreeName(const std::wstring& folder, const std::wstring& stamp) {
    std::wstring name = stamp;
    for (int n = 1; taken_.count(Key(folder, name)); ++n) name = stamp + kv::IntToStr(n);
    return name;
}

bool TRecoveryStore::StoreLocation(const std::wstring& folder) const {
    return !folder.empty() && PlainFolder(folder) && kv::SameText(options_.StoreFolder(folder), folder);
}

bool TRecoveryStore::InStore(const TRecoveryFile& file) const {
    return IsStoredName(file.NewFileName) && StoreLocation(file.NewLocation);
}

bool TRecoveryStore::EnsureFolder(const std::wstring& folder, DWORD& error) {
    if (folders_.count(folder)) return true;
    if (!CreateStoreFolder(folder, error)) return false;
    folders_.insert(folder);
    return true;
}

TMoveAsideResult TRecoveryStore::MoveAside(const std::wstring& path) {
    TMoveAsideResult result;
    if (ReadOnly()) {
        error_ = L"the database \"" + DatabaseFile() + L"\" is read-only";
        result.Error = ERROR_DATABASE_FAILURE;
        return result;
    }
    const std::wstring folder = options_.StoreFolder(path);
    if (folder.empty()) {
        result.Error = ERROR_INVALID_NAME;
        return result;
    }
    if (!EnsureFolder(folder, result.Error)) return result;
    if (!LoadTakenNames()) {
        result.Error = ERROR_DATABASE_FAILURE;
        return result;
    }
    const SYSTEMTIME now = options_.Clock();
    const std::wstring stamp = TimeStampString(now);
    TRecoveryFile file;
    file.Date = kv::SystemTimeToDateTime(now);
    file.OriginalFileName = path;
    file.NewLocation = folder;
    file.NewFileName = FreeName(folder, stamp);

    // The row first: a file never sits in the store without one.
    std::optional<long long> id = table_.Append({{"Date", Value::Date(file.Date)},
                                                 {"OriginalFileName", path},
                                                 {"NewLocation", folder},
                                                 {"NewFileName", file.NewFileName},
                                                 {"Pending", Value::Int(1)}});
    if (!id) {
        error_ = table_.LastError();
        result.Error = ERROR_DATABASE_FAILURE;
        return result;
    }
    file.Id = *id;
    taken_.insert(Key(folder, file.NewFileName));

    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(path.c_str(), file.StoredPath().c_str(), 0)) break;
        const DWORD error = ::GetLastError();
        bool again = false;
        if ((error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) && attempt < kNameAttempts) {
            // A stored file without a row holds the name: take the next one.
            const std::wstring next = FreeName(folder, stamp);
            taken_.insert(Key(folder, next));
            if (table_.Update(file.Id, {{"NewFileName", next}})) {
                file.NewFileName = next;
                again = true;
            } else {
                error_ = table_.LastError();
            }
        } else if (error == ERROR_PATH_NOT_FOUND && attempt == 1 && !kv::DirectoryExists(folder)) {
            // The store folder was removed since this run made it.
            folders_.erase(folder);
            DWORD ignored;
            again = EnsureFolder(folder, ignored);
        }
        if (!again) {
            // Left pending when this fails too: the next start drops it.
            if (!table_.Delete(file.Id)) error_ = table_.LastError();
            result.Error = error;
            return result;
        }
    }
    unconfirmed_.push_back(file.Id);
    if (unconfirmed_.size() >= kConfirmBatch) ConfirmMoves();
    result.Moved = true;
    result.File = std::move(file);
    return result;
}

bool TRecoveryStore::ConfirmMoves() {
    if (unconfirmed_.empty()) return true;
    db::Transaction transaction(table_.Owner());
    if (!transaction.Active()) {
        error_ = transaction.Error();
        return false;
    }
    for (long long id : unconfirmed_) {
        if (!table_.Update(id, {{"Pending", Value::Int(0)}})) {
            error_ = table_.LastError();
            return false;   // rolled back; kept for the next try, or the next start
        }
    }
    if (!transaction.Commit()) {
        error_ = transaction.Error();
        return false;
    }
    unconfirmed_.clear();
    return true;
}

// The rows are read straight into their records, one statement for all: a
// store of many files is listed while the page waits.
std::vector<TRecoveryFile> TRecoveryStore::Files(const std::function<bool()>& keepGoing, bool checkEntries) {
    ConfirmMoves();
    static constexpr std::string_view kFields[] = {"Date", "OriginalFileName", "NewLocation", "NewFileName", "Pending"};
    enum { kDate, kOriginal, kLocation, kName, kPending };
    constexpr size_t kRowsPerLook = 256;
    std::vector<TRecoveryFile> files;
    size_t seen = 0;
    // The rows of a store share a few folders: each is judged once in a run.
    std::wstring lastLocation;
    bool lastInStore = false, judged = false;
    const bool read = table_.Walk(kFields, [&](const db::RowView& row) {
        if (keepGoing && ++seen % kRowsPerLook == 0 && !keepGoing()) return false;
        TRecoveryFile file;
        file.Id = row.Id();
        file.Date = row.Date(kDate).value_or(0);
        file.OriginalFileName = row.Field(kOriginal);
        const std::wstring_view location = row.Field(kLocation);
        if (judged && location == lastLocation) {
            file.NewLocation = lastLocation;
        } else {
            file.NewLocation = location;
            lastLocation = file.NewLocation;
            lastInStore = StoreLocation(lastLocation);
            judged = true;
        }
        file.NewFileName = row.Field(kName);
        file.Damaged = !(lastInStore && IsStoredName(file.NewFileName));
        if (row.Field(kPending) == L"1" && !IsFile(file.StoredPath())) return true;
        if (checkEntries) CheckEntry(file);
        files.push_back(std::move(file));
        return true;
    });
    if (!read) error_ = table_.LastError();
    return files;
}

void TRecoveryStore::CheckEntry(TRecoveryFile& file) const {
    if (!file.Damaged && FolderOrLink(::GetFileAttributesW(file.StoredPath().c_str()))) file.Damaged = true;
    file.EntryChecked = true;
}

bool TRecoveryStore::DeleteRow(const TRecoveryFile& file) {
    const db::Values match = {{"NewLocation", file.NewLocation}, {"NewFileName", file.NewFileName}};
    if (table_.Delete(file.Id, match)) return true;
    // The id no longer names this file's row: find it by folder and name.
    for (const db::Row& row : table_.FindAll("NewFileName", file.NewFileName)) {
        if (row.Text("NewLocation") != file.NewLocation) continue;
        if (table_.Delete(row.Id(), match)) return true;
        break;
    }
    error_ = table_.LastError().empty() ? L"The recovery row is no longer there." : table_.LastError();
    return false;
}

TRestoreResult TRecoveryStore::Restore(const TRecoveryFile& file, bool replaceExisting) {
    TRestoreResult result;
    if (!InStore(file)) {
        result.Status = TRestoreStatus::Damaged;
        result.Error = ERROR_BAD_PATHNAME;
        return result;
    }
    const std::wstring stored = file.StoredPath();
    const std::wstring& target = file.OriginalFileName;
    if (FolderOrLink(::GetFileAttributesW(stored.c_str()))) {
        result.Status = TRestoreStatus::Damaged;
        result.Error = ERROR_BAD_PATHNAME;
        return result;
    }
    if (!IsFile(stored)) {
        result.Status = TRestoreStatus::StoredFileMissing;
        result.Error = ERROR_FILE_NOT_FOUND;
        return result;
    }
    if (target.empty() || ExtractFileDrive(target).empty()) {
        result.Error = ERROR_INVALID_NAME;
        return result;
    }
    if (!replaceExisting && Exists(target)) {
        result.Status = TRestoreStatus::TargetExists;
        result.Error = ERROR_ALREADY_EXISTS;
        return result;
    }
    const std::wstring parent = kv::ExcludeTrailingBackslash(kv::ExtractFilePath(target));
    if (!parent.empty() && !kv::DirectoryExists(parent) && !ForceDirectories(parent)) {
        result.Error = ERROR_PATH_NOT_FOUND;
        return result;
    }
    // Copying is allowed in case the drive letters moved since the file was stored.
    const DWORD flags = MOVEFILE_COPY_ALLOWED | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(stored.c_str(), target.c_str(), flags)) {
        result.Error = ::GetLastError();
        result.Status = result.Error == ERROR_ALREADY_EXISTS || result.Error == ERROR_FILE_EXISTS
                            ? TRestoreStatus::TargetExists
                            : TRestoreStatus::Failed;
        return result;
    }
    result.Status = TRestoreStatus::Restored;
    result.RowKept = !DeleteRow(file);
    return result;
}

bool TRecoveryStore::Forget(const TRecoveryFile& file, DWORD& error) {
    error = ERROR_SUCCESS;
    if (!InStore(file)) {
        error = ERROR_BAD_PATHNAME;
        return false;
    }
    const std::wstring stored = file.StoredPath();
    const DWORD attributes = ::GetFileAttributesW(stored.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (FolderOrLink(attributes)) {
            error = ERROR_BAD_PATHNAME;
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(stored.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (!::DeleteFileW(stored.c_str())) {
            error = ::GetLastError();
            if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(stored.c_str(), attributes);
            return false;
        }
    }
    if (!DeleteRow(file)) {
        error = ERROR_DATABASE_FAILURE;
        return false;
    }
    return true;
}

TReconcileReport TRecoveryStore::Reconcile() {
    TReconcileReport report;
    ConfirmMoves();
    std::vector<db::Row> rows = table_.Rows();
    if (!table_.LastError().empty()) {
        report.Error = error_ = table_.LastError();
        return report;
    }
    db::Transaction transaction(table_.Owner());
    if (!transaction.Active()) {
        report.Error = error_ = transaction.Error();
        return report;
    }
    for (const db::Row& row : rows) {
        if (!IsPending(row)) continue;
        const TRecoveryFile file = FromRow(row);
        const bool arrived = IsFile(file.StoredPath());
        const bool done = arrived ? table_.Update(row.Id(), {{"Pending", Value::Int(0)}}) : table_.Delete(row.Id());
        if (!done) {
            report.Error = error_ = table_.LastError();
            return TReconcileReport{0, 0, report.Error};
        }
        ++(arrived ? report.Confirmed : report.Dropped);
    }
    if (!transaction.Commit()) return TReconcileReport{0, 0, error_ = transaction.Error()};
    return report;
}

} // namespace kvn::recovery
