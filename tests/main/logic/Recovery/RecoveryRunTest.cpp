// The recovery page's runs over ticked rows, without the page: what each
// row's stored entry is decides whether it is acted on, and the counts say
// what was, and was not, done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreFixture.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Recovery/RecoveryRun.h"
#include "logic/Recovery/StoreFolder.h"

using namespace kvn::recovery;
using kvtest::PathExists;
using kvtest::ReadFileBytes;

namespace {

// Every row ticked; a row that goes leaves the list at once.
class TAllTicked : public TRecoveryRows {
public:
    explicit TAllTicked(std::vector<TRecoveryFile> files) : files_(std::move(files)) {}
    size_t Count() const override { return files_.size(); }
    bool IsTicked(size_t) const override { return true; }
    void Delete(size_t row) override { files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(row)); }
    TRecoveryFile File(size_t row) const override { return files_[row]; }
    void MarkDamaged(size_t row) override { files_[row].Damaged = true; }
    size_t Left() const { return files_.size(); }

private:
    std::vector<TRecoveryFile> files_;
};

struct RecoveryRun : kvtest::StoreFixture {
    // A row naming `name` in the store folder, its original path under "target".
    std::wstring PlantRow(const std::wstring& name) {
        const std::wstring original = dir / (L"target\\" + name + L".txt");
        EXPECT_TRUE(lists.RecoveryFiles.Append({{"Date", kvn::db::Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                                {"OriginalFileName", original},
                                                {"NewLocation", storeFolder},
                                                {"NewFileName", name},
                                                {"Pending", kvn::db::Value::Int(0)}}));
        return original;
    }
};

}   // namespace

// A folder, or a link to one, under a name the store gives is not a stored
// file: listed as damaged, neither restored nor deleted, and counted so. A
// file under such a name is acted on.
TEST_F(RecoveryRun, AFolderOrFolderLinkUnderAStoredNameIsDamagedAndLeftAlone) {
    DWORD error = 0;
    ASSERT_TRUE(CreateStoreFolder(storeFolder, error));
    const std::wstring linked = dir.write(L"linked\\inside.txt", "the user's file");
    enum class TKind { Folder, FolderLink, File };
    const struct {
        const char* name;
        TKind kind;
        bool damaged;
    } cases[] = {
        {"file", TKind::File, false},
        {"folder", TKind::Folder, true},
        {"folder link", TKind::FolderLink, true},   // last: skipped where links cannot be made
    };
    for (const auto& c : cases) {
        for (const bool restore : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (restore ? ", restore" : ", delete for good"));
            const std::wstring entry = storeFolder + L"20240102030405006";
            switch (c.kind) {
            case TKind::Folder:
                ASSERT_TRUE(::CreateDirectoryW(entry.c_str(), nullptr));
                kvtest::WriteFileBytes(entry + L"\\inside.txt", "the user's file");
                break;
            case TKind::FolderLink:
                if (!kvtest::MakeDirLink(entry, dir / L"linked")) GTEST_SKIP() << "no folder links here";
                break;
            case TKind::File: kvtest::WriteFileBytes(entry, "stored"); break;
            }
            const std::wstring original = PlantRow(L"20240102030405006");
            std::vector<TRecoveryFile> files = store->Files();
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].Damaged, c.damaged);

            // The run acts on what the stored entry is now, whatever the row said when listed.
            files[0].Damaged = false;
            TAllTicked rows(files);
            const TRecoveryRunCount count = restore
                                                ? RestoreTicked(*store, rows, [](const TRecoveryFile&) { return true; })
                                                : ForgetTicked(*store, rows);
            EXPECT_EQ(count.Ticked, 1u);
            EXPECT_EQ(count.Done, c.damaged ? 0u : 1u);
            EXPECT_EQ(count.Damaged, c.damaged ? 1u : 0u);
            EXPECT_EQ(count.NotDone(), c.damaged ? 1u : 0u);
            EXPECT_EQ(count.FirstDamaged, c.damaged ? original : L"");
            EXPECT_EQ(rows.Left(), c.damaged ? 1u : 0u);
            if (c.damaged) EXPECT_TRUE(rows.File(0).Damaged);   // the list shows it so from now on
            EXPECT_EQ(RowCount(), c.damaged ? 1u : 0u);
            EXPECT_EQ(PathExists(original), !c.damaged && restore);
            if (c.kind == TKind::Folder) EXPECT_EQ(ReadFileBytes(entry + L"\\inside.txt"), "the user's file");
            if (c.kind == TKind::FolderLink) EXPECT_TRUE(PathExists(entry));
            EXPECT_EQ(ReadFileBytes(linked), "the user's file");

            // Clean for the next case.
            if (c.kind == TKind::FolderLink) kvtest::RemoveDirLink(entry);
            ::DeleteFileW((entry + L"\\inside.txt").c_str());
            ::RemoveDirectoryW(entry.c_str());
            ::DeleteFileW(original.c_str());
            for (const kvn::db::Row& row : lists.RecoveryFiles.Rows()) lists.RecoveryFiles.Delete(row.Id());
        }
    }
}

// A sound row whose stored file cannot be deleted (held open by another)
// keeps its row and file, and the count names it with the system's reason;
// the other ticked rows go on.
TEST_F(RecoveryRun, AStoredFileThatCannotBeDeletedIsCountedWithItsReason) {
    std::vector<std::wstring> originals;
    for (const wchar_t* name : {L"a.txt", L"held.txt", L"c.txt"}) {
        originals.push_back(dir.write(name, "bytes"));
        ASSERT_TRUE(store->MoveAside(originals.back()).Moved);
    }
    std::vector<TRecoveryFile> files = store->Files();
    ASSERT_EQ(files.size(), 3u);
    kv::UniqueHandle held(::CreateFileW(files[1].StoredPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    TAllTicked rows(files);
    const TRecoveryRunCount count = ForgetTicked(*store, rows);
    EXPECT_EQ(count.Ticked, 3u);
    EXPECT_EQ(count.Done, 2u);
    EXPECT_EQ(count.Failed, 1u);
    EXPECT_EQ(count.FirstFailed, originals[1]);
    EXPECT_EQ(count.FirstError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(rows.Left(), 1u);
    EXPECT_EQ(RowCount(), 1u);
    EXPECT_TRUE(PathExists(files[1].StoredPath()));
    EXPECT_FALSE(PathExists(files[0].StoredPath()));
}
