#pragma once
// The recovery store: files moved aside from the result list wait in the
// store folder of their own drive under a name made of the moment's digits,
// with one row of table RecoveryFiles each, until they are restored to where
// they came from or forgotten (deleted for good).
//
// The row is written, and committed, before the file moves, marked pending;
// the marks are cleared in batches once the moves are done. So a move never
// leaves a stored file without its row: killed at any point, the next start's
// Reconcile() keeps the rows whose file reached the store and drops those
// whose file never left. Rows are found by their store folder and stored name
// together, which are unique.
//
// The database lies where other users of the machine may write, so a row is
// acted on only when its stored file lies in a store folder under a name the
// store makes, and is a file there (the store makes no folders or links under
// such names), and its original path lies outside every store folder (a
// restore there would overwrite another row's stored file); any other row is
// listed as damaged and left alone. So is a row whose stored file is gone
// while a file stands at its original path again: a restore killed before
// its row went leaves it, and the next start drops it.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/DateTime.h"
#include "logic/Database.h"

namespace kvn::recovery {

// Local time now; the store reads the moment of a move from such a clock.
using TClock = std::function<SYSTEMTIME()>;
SYSTEMTIME LocalNow();

struct TRecoveryFile {
    long long Id = 0;            // row id in the table
    kv::TDateTime Date = 0;      // moment of the move (local time, whole seconds)
    std::wstring OriginalFileName;
    std::wstring NewLocation;    // store folder, with its trailing backslash
    std::wstring NewFileName;    // stored name
    bool Damaged = false;        // the store does not act on it: never restored or deleted
    bool EntryChecked = false;   // Damaged tells of the stored entry too (CheckEntry)
    std::wstring StoredPath() const { return NewLocation + NewFileName; }
};

// The stored files as a long list shows them: small records whose texts lie
// in shared blocks (one byte a character where the texts are plain ASCII)
// and whose store folder is kept once per run of rows that name it, made
// without a heap allocation per row: under Wine a store of many files spent
// most of its listing in the heap and in first touches of fresh memory. A
// full TRecoveryFile is made for the row acted on.
class TRecoveryListing {
public:
    struct TEntry {
        long long Id = 0;
        kv::TDateTime Date = 0;
        const void* Texts = nullptr;   // the original path, then the stored name
        std::uint32_t OriginalLength = 0;
        std::uint32_t NameLength = 0;
        std::uint32_t Location = 0;   // index of its store folder
        bool Narrow = false;          // the texts are ASCII, a byte each
        bool Damaged = false;
        bool EntryChecked = false;
    };

    TRecoveryListing() = default;
    TRecoveryListing(TRecoveryListing&& other) noexcept { *this = std::move(other); }
    TRecoveryListing& operator=(TRecoveryListing&& other) noexcept;

    size_t Size() const { return count_; }
    // Entries keep their place while the listing lives: rows may point at them.
    TEntry& operator[](size_t index) { return entries_[index / kBlockEntries][index % kBlockEntries]; }
    const TEntry& operator[](size_t index) const { return entries_[index / kBlockEntries][index % kBlockEntries]; }

    std::wstring Original(const TEntry& entry) const;
    std::wstring Name(const TEntry& entry) const;
    const std::wstring& Location(const TEntry& entry) const { return locations_[entry.Location]; }
    std::wstring StoredPath(const TEntry& entry) const;
    TRecoveryFile File(const TEntry& entry) const;
    // As TRecoveryStore::CheckEntry.
    void CheckEntry(TEntry& entry) const;

    // The entries added next lie in this store folder.
    void StartLocation(std::wstring location);
    const std::wstring& LastLocation() const { return locations_.back(); }
    // Appends an entry of the last store folder with its texts: ASCII ones,
    // or any.
    TEntry& Add(TEntry entry, std::string_view original, std::string_view name);
    TEntry& Add(TEntry entry, std::wstring_view original, std::wstring_view name);

private:
    static constexpr size_t kBlockEntries = 4096;
    static constexpr size_t kTextBlock = size_t{1} << 18;   // bytes
    TEntry& Append(TEntry entry);
    char* KeepRoom(size_t bytes, size_t align);

    std::vector<std::unique_ptr<TEntry[]>> entries_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> texts_;
    char* textAt_ = nullptr;   // where the last text block's room begins
    size_t textFree_ = 0;
    std::vector<std::wstring> locations_;
};

struct TMoveAsideResult {
    bool Moved = false;
    // ERROR_DATABASE_FAILURE: the store refused, its row could not be
    // written (LastError and ReadOnly tell why); the file did not move.
    DWORD Error = ERROR_SUCCESS;
    TRecoveryFile File;            // the row, when moved
};

enum class TRestoreStatus {
    Restored,            // back at its original path
    TargetExists,        // something stands at the original path: ask, then call again with replace
    StoredFileMissing,   // the stored file is gone; only forgetting the row is left
    Failed,              // the move back failed (in use, denied, ...): see Error
    Damaged,             // the row names no file of the store: nothing was done
};

struct TRestoreResult {
    TRestoreStatus Status = TRestoreStatus::Failed;
    DWORD Error = ERROR_SUCCESS;
    bool RowKept = false;   // restored, but its row could not be deleted
    bool Restored() const { return Status == TRestoreStatus::Restored; }
};

struct TReconcileReport {
    int Confirmed = 0;    // pending rows whose file is in the store: kept
    int Dropped = 0;      // pending rows whose file never arrived: deleted
    int Restored = 0;     // rows whose file went back to its original path: deleted
    std::wstring Error;   // empty when the table could be read and written
};

// The files of one calendar day, in the order the table holds them.
struct TRecoveryDay {
    kv::TDateTime Day = 0;         // the date, time 0:00
    std::vector<size_t> Files;     // indexes into the list given to GroupByDay
};
// A name the store gives its files: digits only (or, made by earlier
// versions, digits, "_" and digits).
bool IsStoredName(std::wstring_view name);

// Day groups in the order each day first occurs; files of one day share a
// group even when other days lie between them.
std::vector<TRecoveryDay> GroupByDay(const std::vector<TRecoveryFile>& files);
std::vector<TRecoveryDay> GroupByDay(const TRecoveryListing& files);

struct TStoreOptions {
    TClock Clock = LocalNow;
    // The store folder of a file's path (StoreFolderFor unless a test says
    // otherwise); ends with a backslash, empty when the path has none.
    std::function<std::wstring(const std::wstring& path)> StoreFolder;
};

class TRecoveryStore {
public:
    // table is RecoveryFiles of an open recovery database; it outlives the store.
    explicit TRecoveryStore(db::Table& table, TStoreOptions options = {});
    ~TRecoveryStore();   // confirms the moves still pending
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    // Moves a file (never a folder) into the store folder of its drive,
    // making the folder when missing. All or nothing: when the row cannot be
    // written the file does not move. A read-only database refuses at once.
    TMoveAsideResult MoveAside(const std::wstring& path);
    // Clears the pending marks of the moves made so far, in one commit. Runs
    // by itself every few hundred moves, and from Files() and the destructor.
    bool ConfirmMoves();

    // The stored files in table order, each row not naming a file of the
    // store marked Damaged. Rows of moves that never completed are left out.
    // `keepGoing` is asked every few rows; when it says no, the rows read so
    // far are given. Without `checkEntries` the stored entries are not looked
    // at (a long list looks at the rows it shows, with CheckEntry).
    std::vector<TRecoveryFile> Files(const std::function<bool()>& keepGoing = {}, bool checkEntries = true);
    // The same rows as Files(keepGoing, false), as a long list keeps them.
    TRecoveryListing Listing(const std::function<bool()>& keepGoing = {});
    // Marks the row Damaged when a folder or a link stands under its stored
    // name, or when the stored file is gone and a file stands at the original
    // path (a missing file alone is not damage: its row can be forgotten).
    void CheckEntry(TRecoveryFile& file) const;
    // The row names a file of the store: its folder is the store folder of
    // that very folder, its name one the store gives.
    bool InStore(const TRecoveryFile& file) const;
    // The path lies in a store folder (or is one): nothing is restored there.
    bool InsideStore(const std::wstring& path) const;
    // Moves the stored file back to its original path, making the missing
    // folders; an entry standing there is replaced only when asked to. A
    // damaged row, or a folder or link under its stored name, moves nothing.
    TRestoreResult Restore(const TRecoveryFile& file, bool replaceExisting = false);
    // Deletes the stored file (read-only or not), then its row. False, with
    // the row kept, when the file cannot be deleted, or when the row is
    // damaged or a folder or link stands under its stored name
    // (ERROR_BAD_PATHNAME: nothing is deleted).
    bool Forget(const TRecoveryFile& file, DWORD& error);
    // At start: settles the rows a killed run left: pending moves are kept
    // when their file reached the store and dropped when it never left;
    // sound rows whose stored file is gone while a file stands at the
    // original path again are dropped (no file is touched). Reconcile does
    // it all at once; StartReconcile reads the rows and settles the pending
    // ones, then each ReconcileShare looks at a share of the rest and answers
    // whether some are left, so that a big store never holds the window.
    TReconcileReport Reconcile();
    void StartReconcile();
    bool ReconcileShare();
    const TReconcileReport& ReconcileReport() const { return reconcile_; }

    // The database's words for the last failed table step.
    const std::wstring& LastError() const { return error_; }
    // The database could only be opened for reading: it records nothing.
    bool ReadOnly() const { return table_.Owner().ReadOnly(); }
    const std::wstring& DatabaseFile() const { return table_.Owner().File(); }

private:
    // The folder is the store folder of that very folder, named as the store names it.
    bool StoreLocation(const std::wstring& folder) const;
    bool LoadTakenNames();
    std::wstring FreeName(const std::wstring& folder, const std::wstring& stamp);
    bool EnsureFolder(const std::wstring& folder, DWORD& error);
    bool DeleteRow(const TRecoveryFile& file);
    // The row is in the store and its original outside every store folder.
    bool Sound(const TRecoveryFile& file) const { return InStore(file) && !InsideStore(file.OriginalFileName); }
    void FailReconcile(std::wstring error);

    db::Table& table_;
    TStoreOptions options_;
    std::wstring error_;
    std::vector<long long> unconfirmed_;
    std::unordered_set<std::wstring> folders_;   // store folders known to exist
    std::unordered_set<std::wstring> taken_;     // upper-cased folder + name of every row
    bool takenLoaded_ = false;
    TReconcileReport reconcile_;
    std::unique_ptr<TRecoveryListing> unsettled_;   // sound rows not looked at yet
    size_t nextUnsettled_ = 0;
};

} // namespace kvn::recovery
