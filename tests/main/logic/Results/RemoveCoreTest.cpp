/*
 * Tests RemoveScanItem, which applies one TRemoveAction (Delete, MoveAside or Shred) to one path
 * through a TRemoveContext that holds the recovery store and a shred function. It returns a
 * TRemoveResult with a code, an outcome, item and byte counts, a folder flag, a system error and
 * the stored path. A table crossing kinds of finding with actions runs against real files in the
 * StoreFixture scratch folder. Each move aside is checked for a new store row and for a copy in
 * the store folder. Separate tests cover a closed database, two moves in one clock tick and a
 * shred that finds nothing.
 */
#include <gtest/gtest.h>

#include "../Recovery/StoreFixture.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Results/RemoveCore.h"

using namespace kvn::results;
using kvtest::PathExists;

namespace {

// Stands in for the real shred: overwrites the file once, then deletes it.
TShredOutcome StandInShred(const std::wstring& path) {
    // A path with no attributes is reported as NothingThere, with nothing written or deleted.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return {TShredOutcome::TStatus::NothingThere};
    {
        // Share mode 0 makes the open fail while another handle holds the file, as in the locked
        // case. That failure is returned as NotRemoved with the system error.
        kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) return {TShredOutcome::TStatus::NotRemoved, ::GetLastError()};
        // Writes one buffer of zeros the length of the file over its contents; the table's files
        // are 1000 bytes.
        DWORD size = ::GetFileSize(file.get(), nullptr), put = 0;
        std::string zeros(size, '\0');
        ::WriteFile(file.get(), zeros.data(), size, &put, nullptr);
    }
    // The write handle closes at the end of the block above. DeleteFileW would fail while that
    // exclusive handle was still open.
    if (!::DeleteFileW(path.c_str())) return {TShredOutcome::TStatus::NotRemoved, ::GetLastError()};
    return {TShredOutcome::TStatus::Removed};
}

enum class Kind { File, ReadOnlyFile, LockedFile, Missing, EmptyFolder, FullFolder };

// In `code`, 0 is success and 1 is failure. `items` and `bytes` are what the result is expected to
// count for this case.
struct Case {
    const char* name;
    Kind kind;
    TRemoveAction action;
    int code;
    TRemoveOutcome outcome;
    std::int64_t items, bytes;
};

// A file deleted or shredded counts 1 item and its 1000 bytes, while a move aside counts 0 and 0.
// An empty folder is removed under each action and counts 1 item, except under move aside. A full
// folder fails under each action. A read-only file fails to delete but can still be moved aside. A
// missing path gives NothingThere with code 1.
const Case kCases[] = {
    {"delete file", Kind::File, TRemoveAction::Delete, 0, TRemoveOutcome::Deleted, 1, 1000},
    {"move file aside", Kind::File, TRemoveAction::MoveAside, 0, TRemoveOutcome::MovedAside, 0, 0},
    {"shred file", Kind::File, TRemoveAction::Shred, 0, TRemoveOutcome::Shredded, 1, 1000},
    {"delete empty folder", Kind::EmptyFolder, TRemoveAction::Delete, 0, TRemoveOutcome::FolderRemoved, 1, 0},
    {"move empty folder aside", Kind::EmptyFolder, TRemoveAction::MoveAside, 0, TRemoveOutcome::FolderRemoved, 0, 0},
    {"shred empty folder", Kind::EmptyFolder, TRemoveAction::Shred, 0, TRemoveOutcome::FolderRemoved, 1, 0},
    {"delete full folder", Kind::FullFolder, TRemoveAction::Delete, 1, TRemoveOutcome::Failed, 0, 0},
    {"move full folder aside", Kind::FullFolder, TRemoveAction::MoveAside, 1, TRemoveOutcome::Failed, 0, 0},
    {"shred full folder", Kind::FullFolder, TRemoveAction::Shred, 1, TRemoveOutcome::Failed, 0, 0},
    {"delete locked file", Kind::LockedFile, TRemoveAction::Delete, 1, TRemoveOutcome::Failed, 0, 0},
    {"move locked file aside", Kind::LockedFile, TRemoveAction::MoveAside, 1, TRemoveOutcome::Failed, 0, 0},
    {"shred locked file", Kind::LockedFile, TRemoveAction::Shred, 1, TRemoveOutcome::Failed, 0, 0},
    {"delete read-only file", Kind::ReadOnlyFile, TRemoveAction::Delete, 1, TRemoveOutcome::Failed, 0, 0},
    {"move read-only file aside", Kind::ReadOnlyFile, TRemoveAction::MoveAside, 0, TRemoveOutcome::MovedAside, 0, 0},
    {"delete missing file", Kind::Missing, TRemoveAction::Delete, 1, TRemoveOutcome::NothingThere, 0, 0},
    {"move missing file aside", Kind::Missing, TRemoveAction::MoveAside, 1, TRemoveOutcome::NothingThere, 0, 0},
    {"shred missing file", Kind::Missing, TRemoveAction::Shred, 1, TRemoveOutcome::NothingThere, 0, 0},
};

struct RemoveCore : kvtest::StoreFixture {
    TRemoveContext Context() { return TRemoveContext{store.get(), StandInShred}; }
};

} // namespace

TEST_F(RemoveCore, EachActionOnEachKindOfFinding) {
    const std::string bytes(1000, 'k');
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, named after the case, so no case finds another case's
        // leftovers.
        const std::wstring path = dir / (L"finding " + kv::Utf8ToWide(c.name));
        kv::UniqueHandle lock;
        switch (c.kind) {
        case Kind::File: kvtest::WriteFileBytes(path, bytes); break;
        case Kind::ReadOnlyFile:
            kvtest::WriteFileBytes(path, bytes);
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
            break;
        case Kind::LockedFile:
            kvtest::WriteFileBytes(path, bytes);
            lock.reset(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(lock);
            break;
        case Kind::Missing: break;
        // Removing the scratch folder prefix gives the name relative to it, which mkdir and write
        // take.
        case Kind::EmptyFolder: dir.mkdir(path.substr(dir.path().size())); break;
        case Kind::FullFolder: dir.write(path.substr(dir.path().size()) + L"\\inside.txt", "x"); break;
        }
        // The row count is taken before the call, to see whether the call added a store row.
        const size_t rowsBefore = RowCount();

        const TRemoveResult r = RemoveScanItem(Context(), path, c.action);
        lock.reset();
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.Items, c.items);
        EXPECT_EQ(r.Bytes, c.bytes);
        EXPECT_EQ(r.Folder, c.kind == Kind::EmptyFolder || c.kind == Kind::FullFolder);
        if (c.code == 1) {
            EXPECT_NE(r.Error, 0u);
        }
        // The path should remain exactly when the call failed, except for Missing, where nothing
        // was there to begin with.
        EXPECT_EQ(PathExists(path), c.code == 1 && c.kind != Kind::Missing);

        // Only a file moved aside lands in the store, with its row.
        const bool stored = c.outcome == TRemoveOutcome::MovedAside;
        EXPECT_EQ(RowCount(), rowsBefore + (stored ? 1 : 0));
        if (stored) {
            EXPECT_EQ(kvtest::ReadFileBytes(r.StoredAs), bytes);
            // The stored copy sits directly in the store folder and keeps the read-only attribute
            // only when the source had it.
            EXPECT_EQ(kv::ExtractFilePath(r.StoredAs), storeFolder);
            const DWORD attributes = ::GetFileAttributesW(r.StoredAs.c_str());
            EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, c.kind == Kind::ReadOnlyFile);
        }
        // Moves the fixture's clock on by one millisecond between cases.
        now.wMilliseconds += 1;
    }
}

// Closing the lists makes the store's database write fail. The result carries
// ERROR_DATABASE_FAILURE, the file keeps its contents in place, and nothing is written to the
// store folder.
TEST_F(RemoveCore, ADatabaseFailureLeavesTheFileInPlace) {
    const std::wstring path = dir.write(L"a.txt", "contents");
    lists.Close();
    const TRemoveResult r = RemoveScanItem(Context(), path, TRemoveAction::MoveAside);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Error, static_cast<DWORD>(ERROR_DATABASE_FAILURE));
    EXPECT_EQ(kvtest::ReadFileBytes(path), "contents");
    EXPECT_FALSE(PathExists(storeFolder + L"20240305070809010"));
}

// Two files of the same name are moved aside without the clock moving. They still get distinct
// stored paths, each holding its own contents, and two rows.
TEST_F(RemoveCore, TwoMovesInOneMillisecondBothLand) {
    const std::wstring a = dir.write(L"1\\same.txt", "one"), b = dir.write(L"2\\same.txt", "two");
    const TRemoveResult ra = RemoveScanItem(Context(), a, TRemoveAction::MoveAside);
    const TRemoveResult rb = RemoveScanItem(Context(), b, TRemoveAction::MoveAside);
    EXPECT_EQ(ra.Code, 0);
    EXPECT_EQ(rb.Code, 0);
    EXPECT_NE(ra.StoredAs, rb.StoredAs);
    EXPECT_EQ(kvtest::ReadFileBytes(ra.StoredAs), "one");
    EXPECT_EQ(kvtest::ReadFileBytes(rb.StoredAs), "two");
    EXPECT_EQ(RowCount(), 2u);
}

// The shred function deletes the file itself and then reports NothingThere. The result is code 1
// with zero items and bytes, even though the file is gone.
TEST_F(RemoveCore, AShredThatFindsNothingIsNotCounted) {
    const std::wstring path = dir.write(L"a.txt", "gone by the time the shred looks");
    TRemoveContext context = Context();
    context.Shred = [](const std::wstring& p) {
        ::DeleteFileW(p.c_str());   // someone else was quicker
        return TShredOutcome{TShredOutcome::TStatus::NothingThere};
    };
    const TRemoveResult r = RemoveScanItem(context, path, TRemoveAction::Shred);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Outcome, TRemoveOutcome::NothingThere);
    EXPECT_EQ(r.Items, 0);
    EXPECT_EQ(r.Bytes, 0);
}
