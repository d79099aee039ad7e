#include "logic/Recovery/RecoveryStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/Functions.h"
#include "core/SplitVolumes.h"
#include "core/Strings.h"
#include "logic/FileUtils/TimeStamp.h"
#include "logic/Recovery/StoreFolder.h"
#include "logic/UserLists.h"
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

// A folder or link under the stored name, or the stored file gone while a
// file stands at the original path: a restore killed between the move and
// its row's deletion left the row.
bool EntryDamaged(const std::wstring& stored, const std::wstring& original) {
    const DWORD attributes = ::GetFileAttributesW(stored.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return FolderOrLink(attributes);
    const DWORD error = ::GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && IsFile(original);
}

template <typename C>
bool AllDigits(std::basic_string_view<C> text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](C c) { return c >= C('0') && c <= C('9'); });
}

// Digits only, or digits, "_" and digits.
template <typename C>
bool StoredName(std::basic_string_view<C> name) {
    const size_t bar = name.find(C('_'));
    if (bar == name.npos) return AllDigits(name);
    return AllDigits(name.substr(0, bar)) && AllDigits(name.substr(bar + 1));
}

bool Ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A whole table read through a mapped view of the database file, for the
// read's length only.
struct TMappedRead {
    db::Database& db;
    explicit TMappedRead(db::Database& d) : db(d) { db.ReadMapped(256ll << 20); }
    ~TMappedRead() { db.ReadMapped(0); }
    TMappedRead(const TMappedRead&) = delete;
    TMappedRead& operator=(const TMappedRead&) = delete;
};

// The text holds the store folders' name (in any case): only such a path
// can lie in a store folder, so only such a path is looked at closer.
template <typename C>
bool NamesStoreFolder(std::basic_string_view<C> path) {
    constexpr std::wstring_view name = kRecycledFolderName;
    auto lower = [](C c) { return c >= C('A') && c <= C('Z') ? C(c - C('A') + C('a')) : c; };
    return std::search(path.begin(), path.end(), name.begin(), name.end(),
                       [&](C a, wchar_t b) { return lower(a) == lower(static_cast<C>(b)); }) != path.end();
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

bool IsStoredName(std::wstring_view name) { return StoredName(name); }

SYSTEMTIME LocalNow() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return st;
}

namespace {

template <typename TFiles>
std::vector<TRecoveryDay> DaysOf(const TFiles& files, size_t count) {
    std::vector<TRecoveryDay> days;
    std::unordered_map<kv::TDateTime, size_t> dayIndex;
    // Most stores hold few days and list each day's files together.
    size_t last = 0;
    kv::TDateTime lastDay = 0;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const kv::TDateTime day = std::floor(files[i].Date);
        if (!any || day != lastDay) {
            const auto [at, added] = dayIndex.try_emplace(day, days.size());
            if (added) days.push_back(TRecoveryDay{day, {}});
            last = at->second;
            lastDay = day;
            any = true;
        }
        days[last].Files.push_back(i);
    }
    return days;
}

} // namespace

std::vector<TRecoveryDay> GroupByDay(const std::vector<TRecoveryFile>& files) { return DaysOf(files, files.size()); }

std::vector<TRecoveryDay> GroupByDay(const TRecoveryListing& files) { return DaysOf(files, files.Size()); }

namespace {

std::wstring TextAt(const void* texts, size_t from, size_t length, bool narrow) {
    if (!narrow) {
        const wchar_t* wide = static_cast<const wchar_t*>(texts) + from;
        return std::wstring(wide, length);
    }
    const char* bytes = static_cast<const char*>(texts) + from;
    return std::wstring(bytes, bytes + length);
}

} // namespace

std::wstring TRecoveryListing::Original(const TEntry& entry) const {
    return TextAt(entry.Texts, 0, entry.OriginalLength, entry.Narrow);
}

std::wstring TRecoveryListing::Name(const TEntry& entry) const {
    return TextAt(entry.Texts, entry.OriginalLength, entry.NameLength, entry.Narrow);
}

std::wstring TRecoveryListing::StoredPath(const TEntry& entry) const { return Location(entry) + Name(entry); }

TRecoveryFile TRecoveryListing::File(const TEntry& entry) const {
    TRecoveryFile file;
    file.Id = entry.Id;
    file.Date = entry.Date;
    file.OriginalFileName = Original(entry);
    file.NewLocation = Location(entry);
    file.NewFileName = Name(entry);
    file.Damaged = entry.Damaged;
    file.EntryChecked = entry.EntryChecked;
    return file;
}

void TRecoveryListing::CheckEntry(TEntry& entry) const {
    if (!entry.Damaged && EntryDamaged(StoredPath(entry), Original(entry))) entry.Damaged = true;
    entry.EntryChecked = true;
}

TRecoveryListing& TRecoveryListing::operator=(TRecoveryListing&& other) noexcept {
    entries_ = std::move(other.entries_);
    count_ = std::exchange(other.count_, 0);
    texts_ = std::move(other.texts_);
    textAt_ = std::exchange(other.textAt_, nullptr);
    textFree_ = std::exchange(other.textFree_, 0);
    locations_ = std::move(other.locations_);
    other.entries_.clear();
    other.texts_.clear();
    other.locations_.clear();
    return *this;
}

void TRecoveryListing::StartLocation(std::wstring location) { locations_.push_back(std::move(location)); }

// The blocks are touched page by page as they are made: under Wine, pages
// first touched one at a time among the database's reads cost several times
// more.
char* TRecoveryListing::KeepRoom(size_t bytes, size_t align) {
    const size_t pad = reinterpret_cast<std::uintptr_t>(textAt_) % align;
    if (bytes + pad > textFree_) {
        // A text longer than a block gets a block of its own.
        const size_t block = std::max(bytes, kTextBlock);
        texts_.push_back(std::unique_ptr<char[]>(new char[block]));
        textAt_ = texts_.back().get();
        for (size_t page = 0; page < block; page += 4096) textAt_[page] = 0;
        textFree_ = block;
    } else {
        textAt_ += pad;
        textFree_ -= pad;
    }
    char* kept = textAt_;
    textAt_ += bytes;
    textFree_ -= bytes;
    return kept;
}

TRecoveryListing::TEntry& TRecoveryListing::Append(TEntry entry) {
    entry.Location = static_cast<std::uint32_t>(locations_.size() - 1);
    if (count_ % kBlockEntries == 0) entries_.push_back(std::make_unique<TEntry[]>(kBlockEntries));
    TEntry& added = (*this)[count_++];
    added = entry;
    return added;
}

TRecoveryListing::TEntry& TRecoveryListing::Add(TEntry entry, std::string_view original, std::string_view name) {
    char* kept = KeepRoom(original.size() + name.size(), 1);
    std::copy(original.begin(), original.end(), kept);
    std::copy(name.begin(), name.end(), kept + original.size());
    entry.Texts = kept;
    entry.OriginalLength = static_cast<std::uint32_t>(original.size());
    entry.NameLength = static_cast<std::uint32_t>(name.size());
    entry.Narrow = true;
    return Append(entry);
}

TRecoveryListing::TEntry& TRecoveryListing::Add(TEntry entry, std::wstring_view original, std::wstring_view name) {
    wchar_t* kept =
        reinterpret_cast<wchar_t*>(KeepRoom((original.size() + name.size()) * sizeof(wchar_t), alignof(wchar_t)));
    std::copy(original.begin(), original.end(), kept);
    std::copy(name.begin(), name.end(), kept + original.size());
    entry.Texts = kept;
    entry.OriginalLength = static_cast<std::uint32_t>(original.size());
    entry.NameLength = static_cast<std::uint32_t>(name.size());
    entry.Narrow = false;
    return Append(entry);
}

TRecoveryStore::TRecoveryStore(db::Table& table, TStoreOptions options) : table_(table), options_(std::move(options)) {
    if (!options_.Clock) options_.Clock = LocalNow;
    if (!options_.StoreFolder) options_.StoreFolder = StoreFolderFor;
}

TRecoveryStore::~TRecoveryStore() { ConfirmMoves(); }

// The two fields alone, through the engine's own texts: a big store's
// names are read in a moment.
bool TRecoveryStore::LoadTakenNames() {
    if (takenLoaded_) return true;
    static constexpr std::string_view kFields[] = {"NewLocation", "NewFileName"};
    std::unordered_set<std::wstring> taken;
    std::wstring key;
    const bool read = table_.Walk(kFields, [&](const db::RowView& row) {
        key.assign(row.Field(0));
        key += row.Field(1);
        taken.insert(kv::UpperCase(key));
        return true;
    });
    if (!read) {
        error_ = table_.LastError();
        return false;
    }
    taken_.merge(taken);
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

// Read as the system reads it: "." and ".." parts and "/" do not hide it.
bool TRecoveryStore::InsideStore(const std::wstring& path) const {
    if (path.empty()) return false;
    const std::wstring full = kv::split::FullPath(path);
    const std::wstring folder = kv::ExcludeTrailingBackslash(options_.StoreFolder(full));
    return !folder.empty() && kv::FolderEqualOrContains(folder, kv::ExcludeTrailingBackslash(full));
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

// The rows are read straight into the listing, one statement for all: a
// store of many files is listed while the page waits.
TRecoveryListing TRecoveryStore::Listing(const std::function<bool()>& keepGoing) {
    ConfirmMoves();
    static constexpr std::string_view kFields[] = {"Date", "OriginalFileName", "NewLocation", "NewFileName", "Pending"};
    enum { kDate, kOriginal, kLocation, kName, kPending };
    constexpr size_t kRowsPerLook = 256;
    TRecoveryListing listing;
    size_t seen = 0;
    // The rows of a store share a few folders: each is judged once in a run.
    std::string lastLocation;
    bool located = false, inStore = false;
    std::wstring stored;
    const TMappedRead mapped(table_.Owner());
    const bool read = table_.Walk(kFields, [&](const db::RowView& row) {
        if (keepGoing && ++seen % kRowsPerLook == 0 && !keepGoing()) return false;
        const std::string_view location = row.Utf8(kLocation);
        if (!located || location != lastLocation) {
            lastLocation.assign(location);
            std::wstring folder(row.Field(kLocation));
            inStore = StoreLocation(folder);
            listing.StartLocation(std::move(folder));
            located = true;
        }
        if (row.Utf8(kPending) == "1") {
            stored.assign(listing.LastLocation());
            stored += row.Field(kName);
            if (!IsFile(stored)) return true;
        }
        TRecoveryListing::TEntry entry;
        entry.Id = row.Id();
        entry.Date = row.Date(kDate).value_or(0);
        const std::string_view original = row.Utf8(kOriginal);
        const std::string_view name = row.Utf8(kName);
        if (Ascii(original) && Ascii(name)) {
            entry.Damaged = !(inStore && StoredName(name)) ||
                            (NamesStoreFolder(original) && InsideStore(std::wstring(original.begin(), original.end())));
            listing.Add(entry, original, name);
        } else {
            const std::wstring_view wideName = row.Field(kName);
            const std::wstring_view wideOriginal = row.Field(kOriginal);
            entry.Damaged = !(inStore && StoredName(wideName)) ||
                            (NamesStoreFolder(wideOriginal) && InsideStore(std::wstring(wideOriginal)));
            listing.Add(entry, wideOriginal, wideName);
        }
        return true;
    });
    if (!read) error_ = table_.LastError();
    return listing;
}

std::vector<TRecoveryFile> TRecoveryStore::Files(const std::function<bool()>& keepGoing, bool checkEntries) {
    const TRecoveryListing listing = Listing(keepGoing);
    std::vector<TRecoveryFile> files;
    files.reserve(listing.Size());
    for (size_t i = 0; i < listing.Size(); ++i) {
        files.push_back(listing.File(listing[i]));
        if (checkEntries) CheckEntry(files.back());
    }
    return files;
}

void TRecoveryStore::CheckEntry(TRecoveryFile& file) const {
    if (!file.Damaged && EntryDamaged(file.StoredPath(), file.OriginalFileName)) file.Damaged = true;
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
    const std::wstring stored = file.StoredPath();
    const std::wstring& target = file.OriginalFileName;
    if (!Sound(file) || EntryDamaged(stored, target)) {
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
    const std::wstring stored = file.StoredPath();
    if (!Sound(file) || EntryDamaged(stored, file.OriginalFileName)) {
        error = ERROR_BAD_PATHNAME;
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(stored.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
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
    StartReconcile();
    while (ReconcileShare()) {}
    return reconcile_;
}

void TRecoveryStore::FailReconcile(std::wstring error) {
    reconcile_ = TReconcileReport{0, 0, 0, error_ = std::move(error)};
    unsettled_.reset();
}

// The rows are read at once, as the page reads them; the pending ones (a
// batch of moves at most) are settled now, before this run moves files.
void TRecoveryStore::StartReconcile() {
    reconcile_ = {};
    ConfirmMoves();
    static constexpr std::string_view kFields[] = {"OriginalFileName", "NewLocation", "NewFileName", "Pending"};
    enum { kOriginal, kLocation, kName, kPending };
    auto rows = std::make_unique<TRecoveryListing>();
    std::vector<TRecoveryFile> pending;
    std::string lastLocation;
    bool located = false;
    const TMappedRead mapped(table_.Owner());
    const bool read = table_.Walk(kFields, [&](const db::RowView& row) {
        if (row.Utf8(kPending) == "1") {
            TRecoveryFile file;
            file.Id = row.Id();
            file.NewLocation = row.Field(kLocation);
            file.NewFileName = row.Field(kName);
            pending.push_back(std::move(file));
            return true;
        }
        const std::string_view location = row.Utf8(kLocation);
        if (!located || location != lastLocation) {
            lastLocation.assign(location);
            rows->StartLocation(std::wstring(row.Field(kLocation)));
            located = true;
        }
        const std::string_view original = row.Utf8(kOriginal);
        const std::string_view name = row.Utf8(kName);
        TRecoveryListing::TEntry entry;
        entry.Id = row.Id();
        if (Ascii(original) && Ascii(name)) rows->Add(entry, original, name);
        else rows->Add(entry, row.Field(kOriginal), row.Field(kName));
        return true;
    });
    if (!read) return FailReconcile(table_.LastError());
    db::Transaction transaction(table_.Owner());
    if (!transaction.Active()) return FailReconcile(transaction.Error());
    for (const TRecoveryFile& file : pending) {
        const bool arrived = IsFile(file.StoredPath());
        const bool done = arrived ? table_.Update(file.Id, {{"Pending", Value::Int(0)}}) : table_.Delete(file.Id);
        if (!done) return FailReconcile(table_.LastError());
        ++(arrived ? reconcile_.Confirmed : reconcile_.Dropped);
    }
    if (!transaction.Commit()) return FailReconcile(transaction.Error());
    unsettled_ = std::move(rows);
    nextUnsettled_ = 0;
}

// A row is dropped only while it still names the same stored file, and only
// when the stored file is gone and a file stands at its original path: no
// file is touched, and a row the page acted on meanwhile is left as it is.
bool TRecoveryStore::ReconcileShare() {
    constexpr size_t kRowsPerShare = 2048;
    if (!unsettled_) return false;
    const size_t end = std::min(unsettled_->Size(), nextUnsettled_ + kRowsPerShare);
    std::vector<TRecoveryFile> back;
    for (; nextUnsettled_ < end; ++nextUnsettled_) {
        const TRecoveryListing::TEntry& entry = (*unsettled_)[nextUnsettled_];
        const std::wstring stored = unsettled_->StoredPath(entry);
        if (::GetFileAttributesW(stored.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        TRecoveryFile file = unsettled_->File(entry);
        if (Sound(file) && EntryDamaged(stored, file.OriginalFileName)) back.push_back(std::move(file));
    }
    if (!back.empty()) {
        db::Transaction transaction(table_.Owner());
        if (!transaction.Active()) return FailReconcile(transaction.Error()), false;
        int dropped = 0;
        for (const TRecoveryFile& file : back)
            dropped += table_.Delete(file.Id, {{"NewLocation", file.NewLocation}, {"NewFileName", file.NewFileName}});
        if (!transaction.Commit()) return FailReconcile(transaction.Error()), false;
        reconcile_.Restored += dropped;
    }
    if (nextUnsettled_ < unsettled_->Size()) return true;
    unsettled_.reset();
    return false;
}

} // namespace kvn::recovery
