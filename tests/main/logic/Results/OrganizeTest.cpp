/*
 * Tests for organizing findings into a folder. CheckOrganizeFolder sorts a typed folder name into
 * an error kind. OrganizeTickedRows walks a TFindingRows view, moves each ticked row's file and
 * deletes only the rows whose file moved. MoveFileToFolder and ShellMoveFileToFolder report a
 * single move as a TMoveOutcome. The list helpers keep organize-to folders and allowed duplicate
 * names in UserLists tables. VectorRows backs the row view with a plain vector so a test can read
 * back which rows survived, and OrganizeLists opens real list tables in a scratch folder before
 * each test that uses it.
 */
#include <gtest/gtest.h>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Results/Organize.h"
#include "logic/Scans/DuplicateGroups.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::results;

namespace {

struct Row {
    std::wstring path;
    bool ticked;
};

// Delete erases in place, so every later row moves down one index. The tests then read `rows`
// directly to see which rows are left and in what order.
class VectorRows : public TFindingRows {
public:
    explicit VectorRows(std::vector<Row> rows) : rows(std::move(rows)) {}
    size_t Count() const override { return rows.size(); }
    bool IsTicked(size_t i) const override { return rows[i].ticked; }
    void Delete(size_t i) override { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i)); }
    std::wstring Path(size_t i) const override { return rows[i].path; }
    std::vector<Row> rows;
};

struct OrganizeLists : ::testing::Test {
    kvtest::ScratchDir dir;
    std::wstring data = dir.mkdir(L"Data");
    std::wstring recycled = dir.mkdir(L"Recycled");
    UserLists lists;
    // The data folder is passed bare and the recycled folder with a trailing separator. If the
    // tables fail to open, the test stops here instead of running against closed tables.
    void SetUp() override { ASSERT_TRUE(lists.Open(data, recycled + L"\\").lists.opened); }
};

} // namespace

TEST(Organize, RefusedFolderNames) {
    struct {
        const wchar_t* folder;
        TOrganizeFolderError error;
    } const cases[] = {
        {L"C:\\kvtest\\sorted", TOrganizeFolderError::None},
        {L"C:\\kvtest\\sorted\\", TOrganizeFolderError::None},
        {L"\\\\server\\share\\sorted", TOrganizeFolderError::None},
        {L"", TOrganizeFolderError::Empty},
        {L"   ", TOrganizeFolderError::Empty},
        {L"sorted", TOrganizeFolderError::NotAbsolute},
        {L"C:sorted", TOrganizeFolderError::NotAbsolute},
        {L"\\sorted", TOrganizeFolderError::NotAbsolute},
        {L"\\\\?\\C:\\sorted", TOrganizeFolderError::NotAbsolute},
        {L"C:\\sort|ed", TOrganizeFolderError::BadCharacter},
        {L"C:\\sorted\\a:b", TOrganizeFolderError::BadCharacter},
        {L"C:\\sorted\\*", TOrganizeFolderError::BadCharacter},
    };
    // On a failure the folder is printed as UTF-8, so the message names the failing case.
    for (const auto& c : cases) EXPECT_EQ(CheckOrganizeFolder(c.folder), c.error) << kv::WideToUtf8(c.folder);
}

// Seven rows, six of them ticked. Only a.txt and b.txt can move. c.txt already has a namesake in
// sorted, busy.txt is locked, own.txt already lies in sorted, and gone.txt does not exist, so the
// summary expects 6 total, 2 moved and 4 not moved.
TEST(Organize, TickedFilesMoveAndFailuresKeepTheirRows) {
    kvtest::ScratchDir dir;
    const std::wstring into = dir.mkdir(L"sorted");
    const std::wstring a = dir.write(L"one\\a.txt", "a"), b = dir.write(L"two\\b.txt", "b");
    const std::wstring taken = dir.write(L"three\\c.txt", "mine");
    const std::wstring there = dir.write(L"sorted\\c.txt", "already there");
    const std::wstring unticked = dir.write(L"one\\u.txt", "u");
    const std::wstring inUse = dir.write(L"two\\busy.txt", "busy");
    const std::wstring own = dir.write(L"sorted\\own.txt", "own");
    // Share mode 0 opens busy.txt exclusively, so the move of it fails as long as this handle
    // lives.
    kv::UniqueHandle lock(::CreateFileW(inUse.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    VectorRows rows({{a, true}, {taken, true}, {unticked, false}, {inUse, true}, {b, true}, {own, true},
                     {dir / L"gone.txt", true}});

    const TOrganizeSummary s = OrganizeTickedRows(rows, into);
    EXPECT_EQ(s.Run.Total, 6u);
    EXPECT_EQ(s.Run.Deleted, 2u);
    EXPECT_EQ(s.NotMoved(), 4u);
    // Seven rows minus the two that moved leaves five. The row for the missing gone.txt is the
    // fifth and also stays, after the four checked here.
    ASSERT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(rows.rows[0].path, taken);
    EXPECT_TRUE(rows.rows[0].ticked);
    EXPECT_EQ(rows.rows[1].path, unticked);
    EXPECT_EQ(rows.rows[2].path, inUse);
    EXPECT_EQ(rows.rows[3].path, own);
    EXPECT_EQ(kvtest::ReadFileBytes(into + L"\\a.txt"), "a");
    EXPECT_EQ(kvtest::ReadFileBytes(into + L"\\b.txt"), "b");
    EXPECT_FALSE(kvtest::PathExists(a));
    // Nothing was replaced or lost.
    EXPECT_EQ(kvtest::ReadFileBytes(there), "already there");
    EXPECT_EQ(kvtest::ReadFileBytes(taken), "mine");
    EXPECT_EQ(kvtest::ReadFileBytes(own), "own");
    // The exclusive handle would block the read too, so it is closed before busy.txt is read.
    lock.reset();
    EXPECT_EQ(kvtest::ReadFileBytes(inUse), "busy");
    EXPECT_TRUE(kvtest::PathExists(unticked));
}

TEST(Organize, MoveOutcomes) {
    kvtest::ScratchDir dir;
    const std::wstring into = dir.mkdir(L"sorted");
    const std::wstring a = dir.write(L"a.txt", "a");
    dir.write(L"sorted\\b.txt", "b");
    const std::wstring b = dir.write(L"b.txt", "other b");
    EXPECT_EQ(MoveFileToFolder(a, into + L"\\").Outcome, TMoveOutcome::Moved);
    EXPECT_EQ(MoveFileToFolder(b, into).Outcome, TMoveOutcome::AlreadyThere);
    EXPECT_EQ(MoveFileToFolder(into + L"\\a.txt", into).Outcome, TMoveOutcome::SameFolder);
    EXPECT_EQ(MoveFileToFolder(dir / L"missing.txt", into).Outcome, TMoveOutcome::Failed);
    EXPECT_EQ(MoveFileToFolder(dir / L"b.txt", dir / L"no\\such\\folder").Outcome, TMoveOutcome::Failed);
    EXPECT_EQ(kvtest::ReadFileBytes(b), "other b");
}

// Each add returns true, even the one differing only by a trailing separator. The remove matches
// case-insensitively and ignores the trailing separator, yet takes away only the first matching
// row ("Sorted"). The remaining rows keep their order of adding.
TEST_F(OrganizeLists, OrganizeFoldersAddedTwiceLeaveOneRowAtATime) {
    ASSERT_TRUE(AddOrganizeFolder(lists.OrganizeToFolders, L"C:\\kvtest\\Sorted"));
    ASSERT_TRUE(AddOrganizeFolder(lists.OrganizeToFolders, L"C:\\kvtest\\other"));
    ASSERT_TRUE(AddOrganizeFolder(lists.OrganizeToFolders, L"C:\\kvtest\\Sorted\\"));
    EXPECT_TRUE(RemoveOrganizeFolder(lists.OrganizeToFolders, L"c:\\KVTEST\\sorted"));
    EXPECT_EQ(LoadOrganizeFolders(lists.OrganizeToFolders),
              (std::vector<std::wstring>{L"C:\\kvtest\\other", L"C:\\kvtest\\Sorted\\"}));
    // Removing a folder that is not listed reports false.
    EXPECT_FALSE(RemoveOrganizeFolder(lists.OrganizeToFolders, L"C:\\kvtest\\none"));
}

TEST_F(OrganizeLists, AllowedDuplicatesAreAddedAsTypedAndDeletedExactly) {
    db::Table& t = lists.Duplicates;
    // Deletes every row loaded from the table, so the test starts from an empty list.
    for (const std::wstring& n : LoadAllowedDuplicates(t)) DeleteAllowedDuplicate(t, n);   // the shipped rows
    EXPECT_TRUE(AddAllowedDuplicate(t, L"Desktop.ini"));
    EXPECT_TRUE(AddAllowedDuplicate(t, L"*.url"));
    // A name of only spaces and a semicolon-separated list are both refused.
    EXPECT_FALSE(AddAllowedDuplicate(t, L"  "));
    EXPECT_FALSE(AddAllowedDuplicate(t, L"a.txt; b.txt"));
    EXPECT_FALSE(DeleteAllowedDuplicate(t, L"desktop.ini"));   // letter case counts
    EXPECT_TRUE(DeleteAllowedDuplicate(t, L"Desktop.ini"));
    EXPECT_EQ(LoadAllowedDuplicates(t), std::vector<std::wstring>{L"*.url"});
}

// Both sides of the move are checked: the content arrives under the target and the source path is
// gone. A missing source gives Failed.
TEST(Organize, ShellMoveCountsOnlyAFileThatLeftItsPlace) {
    kvtest::ScratchDir dir;
    const std::wstring into = dir.mkdir(L"sorted");
    const std::wstring a = dir.write(L"a.txt", "a");
    EXPECT_EQ(ShellMoveFileToFolder(a, into).Outcome, TMoveOutcome::Moved);
    EXPECT_EQ(kvtest::ReadFileBytes(into + L"\\a.txt"), "a");
    EXPECT_FALSE(kvtest::PathExists(a));
    EXPECT_EQ(ShellMoveFileToFolder(dir / L"missing.txt", into).Outcome, TMoveOutcome::Failed);
}
