/*
 * Tests the recovery store against a scratch folder and the fixture's table of recovery rows. The
 * operations covered are moving a file aside under a timestamp name, restoring it, forgetting it,
 * and settling rows left by an interrupted run. Most tests plant files and rows directly, make one
 * store call, then check both the bytes on disk and the rows left in the table. The damaged-row
 * tests point a row's location, name or original path outside the store or into it, and require
 * that neither Restore nor Forget changes any file or row. Two tests without the fixture check
 * where the store folder lies and what access list it gets.
 */
#include <gtest/gtest.h>
#include <aclapi.h>
#include <sddl.h>

#include "StoreFixture.h"
#include "core/Strings.h"
#include "logic/Recovery/StoreFolder.h"

using namespace kvn::recovery;
using kvtest::At;
using kvtest::PathExists;
using kvtest::ReadFileBytes;

namespace {

// MoveAside records a test failure when the move fails but still returns the result's file, so the
// test carries on. Listed searches the current files by original path and returns an empty file
// after a failure when none matches.
struct RecoveryStore : kvtest::StoreFixture {
    TRecoveryFile MoveAside(const std::wstring& path) {
        TMoveAsideResult r = store->MoveAside(path);
        EXPECT_TRUE(r.Moved) << kv::WideToUtf8(path) << " error " << r.Error;
        return r.File;
    }
    TRecoveryFile Listed(const std::wstring& original) {
        for (const TRecoveryFile& f : store->Files())
            if (f.OriginalFileName == original) return f;
        ADD_FAILURE() << "not listed: " << kv::WideToUtf8(original);
        return {};
    }
};

} // namespace

// The folder sits at the root of the drive letter or of the server share, keeping the drive
// letter's case as given. A relative name or an empty path has no root, so the result is empty.
TEST(RecoveryStoreFolder, LiesAtTheRootOfTheFilesDrive) {
    EXPECT_EQ(StoreFolderFor(L"C:\\Users\\me\\a.tmp"), L"C:\\System Keelhaven Recycled\\");
    EXPECT_EQ(StoreFolderFor(L"d:\\a.tmp"), L"d:\\System Keelhaven Recycled\\");
    EXPECT_EQ(StoreFolderFor(L"\\\\server\\share\\x\\a.tmp"), L"\\\\server\\share\\System Keelhaven Recycled\\");
    EXPECT_EQ(StoreFolderFor(L"a.tmp"), L"");
    EXPECT_EQ(StoreFolderFor(L""), L"");
}

namespace {

// Reads the folder's DACL and renders it as SDDL text, freeing both system-allocated buffers with
// LocalFree. A bracketed placeholder comes back when either step fails.
std::wstring FolderSddl(const std::wstring& folder) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                nullptr, &sd) != ERROR_SUCCESS)
        return L"<unreadable>";
    wchar_t* text = nullptr;
    std::wstring sddl = L"<unconvertible>";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                               nullptr)) {
        sddl = text;
        ::LocalFree(text);
    }
    ::LocalFree(sd);
    return sddl;
}

// Each pattern is the tail of an SDDL ACE, the empty fields before the trustee plus the closing
// parenthesis, so an ACE for any of those trustees matches whatever rights it grants.
bool GrantsOthers(const std::wstring& sddl) {
    for (const wchar_t* who : {L";;;WD)", L";;;BU)", L";;;AU)", L";;;IU)"})   // everyone, users, ...
        if (sddl.find(who) != std::wstring::npos) return true;
    return false;
}

} // namespace

TEST(RecoveryStoreFolder, IsMadeReadableByTheUserSystemAndAdministratorsOnly) {
    // The access list asked for: protected, full access for exactly the three.
    const std::wstring wanted = PrivateFolderSddl();
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(wanted.c_str(), SDDL_REVISION_1, &sd, nullptr))
        << kv::WideToUtf8(wanted);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(::GetSecurityDescriptorControl(sd, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl);
    // With the protected flag set, nothing is inherited from the parent, so exactly these three
    // entries decide access.
    EXPECT_EQ(dacl->AceCount, 3);
    ::LocalFree(sd);
    EXPECT_FALSE(GrantsOthers(wanted));

    // The folder made with it grants nobody else (the system may show the
    // list in its own words), where a folder made plainly does.
    kvtest::ScratchDir dir;
    const std::wstring folder = dir / L"R\\System Keelhaven Recycled\\";
    DWORD error = 0;
    ASSERT_TRUE(CreateStoreFolder(folder, error)) << error;
    EXPECT_TRUE(kv::DirectoryExists(folder));
    const std::wstring made = FolderSddl(folder);
    EXPECT_FALSE(GrantsOthers(made)) << kv::WideToUtf8(made);
    // A folder made without the store's list inherits from the scratch folder. The test expects
    // that inherited list to name one of the broad groups, which also shows that GrantsOthers can
    // see such entries.
    const std::wstring plain = dir.mkdir(L"Plain");
    EXPECT_TRUE(GrantsOthers(FolderSddl(plain))) << kv::WideToUtf8(FolderSddl(plain));

    // A file of the store's name blocks it: reported, not taken for the folder.
    const std::wstring blocked = dir.write(L"S\\System Keelhaven Recycled", "x");
    // The trailing backslash asks for a folder where a file already stands; creation fails with a
    // nonzero system error instead of taking the file for the folder.
    EXPECT_FALSE(CreateStoreFolder(blocked + L"\\", error));
    EXPECT_NE(error, 0u);
}

TEST_F(RecoveryStore, MovedAsideFileIsRestoredToItsPathByteForByte) {
    const std::string bytes(5000, '\x5a');
    const std::wstring original = dir.write(L"Work\\report.doc", bytes);
    const TRecoveryFile moved = MoveAside(original);
    EXPECT_FALSE(PathExists(original));
    EXPECT_EQ(moved.NewLocation, storeFolder);
    // The stored name is the fixture's clock as seventeen digits: four for the year, two each for
    // month, day, hour, minute and second, then three for milliseconds. The listed Date holds the
    // same moment to the second.
    EXPECT_EQ(moved.NewFileName, L"20240305070809010");
    EXPECT_EQ(ReadFileBytes(moved.StoredPath()), bytes);

    const TRecoveryFile listed = Listed(original);
    EXPECT_EQ(listed.StoredPath(), moved.StoredPath());
    EXPECT_EQ(listed.Date, kv::EncodeDateTime(2024, 3, 5, 7, 8, 9));

    // A successful restore moves the file back, leaves no stored copy and deletes the row, so
    // RowKept is false and the table is empty.
    const TRestoreResult r = store->Restore(listed);
    EXPECT_EQ(r.Status, TRestoreStatus::Restored);
    EXPECT_FALSE(r.RowKept);
    EXPECT_EQ(ReadFileBytes(original), bytes);
    EXPECT_FALSE(PathExists(moved.StoredPath()));
    EXPECT_EQ(RowCount(), 0u);
}

TEST_F(RecoveryStore, RestoreMakesTheFoldersThatWereRemoved) {
    const std::wstring original = dir.write(L"Gone\\Deeper\\note.txt", "note");
    const TRecoveryFile moved = MoveAside(original);
    // Removing both parent folders forces Restore to recreate the whole chain before moving the
    // file back.
    kvtest::RemoveTree(dir / L"Gone");
    EXPECT_TRUE(store->Restore(moved).Restored());
    EXPECT_EQ(ReadFileBytes(original), "note");
}

TEST_F(RecoveryStore, RestoreOverAnExistingFileAsksFirst) {
    const std::wstring original = dir.write(L"a.txt", "old contents");
    const TRecoveryFile moved = MoveAside(original);
    kvtest::WriteFileBytes(original, "new file of the same name");

    // Without leave to replace, Restore changes nothing: the new file, the stored copy and the row
    // all stay, and the status tells the caller a file is in the way.
    TRestoreResult r = store->Restore(moved);
    EXPECT_EQ(r.Status, TRestoreStatus::TargetExists);
    EXPECT_EQ(ReadFileBytes(original), "new file of the same name");
    EXPECT_EQ(ReadFileBytes(moved.StoredPath()), "old contents");
    EXPECT_EQ(RowCount(), 1u);

    // The answer "replace" restores it over the other file.
    r = store->Restore(moved, true);
    EXPECT_EQ(r.Status, TRestoreStatus::Restored);
    EXPECT_EQ(ReadFileBytes(original), "old contents");
    EXPECT_EQ(RowCount(), 0u);
}

TEST_F(RecoveryStore, ForgetDeletesTheStoredFileAndOnlyItsRow) {
    const std::wstring a = dir.write(L"a.txt", "a"), b = dir.write(L"b.txt", "b");
    const TRecoveryFile movedA = MoveAside(a);
    // Advancing the fixture clock by one millisecond gives b a stored name distinct from a's.
    now.wMilliseconds += 1;
    const TRecoveryFile movedB = MoveAside(b);
    ::SetFileAttributesW(movedA.StoredPath().c_str(), FILE_ATTRIBUTE_READONLY);

    DWORD error = 0;
    // a's stored file was made read-only, yet Forget still deletes it. Only a's row goes, b's row
    // and stored file stay, and a's original path stays empty because Forget restores nothing.
    ASSERT_TRUE(store->Forget(Listed(a), error)) << error;
    EXPECT_FALSE(PathExists(movedA.StoredPath()));
    ASSERT_EQ(store->Files().size(), 1u);
    EXPECT_EQ(store->Files()[0].OriginalFileName, b);
    EXPECT_TRUE(PathExists(movedB.StoredPath()));
    EXPECT_FALSE(PathExists(a));
}

TEST_F(RecoveryStore, AStoredFileRemovedByHandCanOnlyBeForgotten) {
    const std::wstring original = dir.write(L"a.txt", "a");
    const TRecoveryFile moved = MoveAside(original);
    Restart();
    ASSERT_TRUE(::DeleteFileW(moved.StoredPath().c_str()));
    const TRecoveryFile listed = Listed(original);   // still listed until forgotten
    // With the stored file gone, Restore reports it missing and keeps the row. Forget is the only
    // way out, and it succeeds although there is no file to delete.
    EXPECT_EQ(store->Restore(listed).Status, TRestoreStatus::StoredFileMissing);
    EXPECT_EQ(RowCount(), 1u);
    DWORD error = 0;
    EXPECT_TRUE(store->Forget(listed, error));
    EXPECT_EQ(RowCount(), 0u);
}

TEST_F(RecoveryStore, RowsAreMatchedByFolderAndNameTogether) {
    // Two drives, one moment: the same stored name in two store folders.
    const std::wstring a = dir.write(L"a.txt", "a"), b = dir.write(L"b.txt", "b");
    const TRecoveryFile movedA = MoveAside(a);
    // Pointing the fixture at a second store folder and rebuilding the store lets b be moved at
    // the same clock reading. Both rows then carry the same stored name and differ only by folder.
    storeFolder = dir / L"Other\\System Keelhaven Recycled\\";
    MakeStore();
    const TRecoveryFile movedB = MoveAside(b);
    ASSERT_EQ(movedA.NewFileName, movedB.NewFileName);

    // Restoring b must take b's row and b's file only; matching by name alone would pick either
    // row.
    EXPECT_TRUE(store->Restore(Listed(b)).Restored());
    const std::vector<TRecoveryFile> left = store->Files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].OriginalFileName, a);
    EXPECT_TRUE(store->Restore(left[0]).Restored());
    EXPECT_EQ(ReadFileBytes(a), "a");
    EXPECT_EQ(ReadFileBytes(b), "b");
}

TEST_F(RecoveryStore, TwoMovesInOneMillisecondGetTheirOwnNames) {
    const std::wstring a = dir.write(L"x\\same.txt", "first"), b = dir.write(L"y\\same.txt", "second");
    // Both moves happen at one clock reading, so the second needs a different name that the store
    // still accepts as one of its own.
    const TRecoveryFile movedA = MoveAside(a), movedB = MoveAside(b);
    EXPECT_NE(movedA.NewFileName, movedB.NewFileName);
    EXPECT_TRUE(IsStoredName(movedB.NewFileName)) << kv::WideToUtf8(movedB.NewFileName);
    // A file in the store without a row holds the next name: it is passed too.
    kvtest::WriteFileBytes(storeFolder + L"202403050708090102", "stray");
    const std::wstring c = dir.write(L"z\\c.txt", "third");
    const TRecoveryFile movedC = MoveAside(c);
    // The expected names show that a clash adds a counter after the seventeen digits. With ...0102
    // already taken by the stray file, c gets ...0103, and the stray file keeps its bytes.
    EXPECT_EQ(movedC.NewFileName, L"202403050708090103");
    EXPECT_EQ(ReadFileBytes(storeFolder + L"202403050708090102"), "stray");

    Restart();
    // After a restart, each of the three rows, including both clash-named ones, restores to its
    // own path.
    for (const TRecoveryFile& f : store->Files()) EXPECT_TRUE(store->Restore(f).Restored());
    EXPECT_EQ(ReadFileBytes(a), "first");
    EXPECT_EQ(ReadFileBytes(b), "second");
    EXPECT_EQ(ReadFileBytes(c), "third");
}

TEST_F(RecoveryStore, WithoutItsRowTheFileDoesNotMove) {
    const std::wstring original = dir.write(L"keep.txt", "keep");
    // Closing the table makes the row write fail. The move is not made without its row, so the
    // original stays in place, no stored file appears, and the error is ERROR_DATABASE_FAILURE.
    lists.Close();   // the database fails
    const TMoveAsideResult r = store->MoveAside(original);
    EXPECT_FALSE(r.Moved);
    EXPECT_EQ(r.Error, static_cast<DWORD>(ERROR_DATABASE_FAILURE));
    EXPECT_EQ(ReadFileBytes(original), "keep");
    EXPECT_FALSE(PathExists(storeFolder + L"20240305070809010"));
}

TEST_F(RecoveryStore, ReconcileSettlesTheRowsOfAnInterruptedRun) {
    using kvn::db::Value;
    // Pending 1 marks a row written before its move was confirmed; 0 marks an ordinary settled
    // row.
    auto pendingRow = [&](const std::wstring& original, const std::wstring& name, int pending) {
        ASSERT_TRUE(lists.RecoveryFiles.Append({{"Date", Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                                {"OriginalFileName", original},
                                                {"NewLocation", storeFolder},
                                                {"NewFileName", name},
                                                {"Pending", Value::Int(pending)}}));
    };
    DWORD error = 0;
    ASSERT_TRUE(CreateStoreFolder(storeFolder, error));
    // Moved, but its mark was never cleared.
    kvtest::WriteFileBytes(storeFolder + L"1", "arrived");
    pendingRow(dir / L"arrived.txt", L"1", 1);
    // Its row was written, the move never happened.
    const std::wstring stayed = dir.write(L"stayed.txt", "stayed");
    pendingRow(stayed, L"2", 1);
    // An ordinary row whose stored file was removed by hand stays listed.
    pendingRow(dir / L"byhand.txt", L"3", 0);

    // Reconcile confirms the pending row whose stored file exists and drops the pending row whose
    // file never left. The settled row with no stored file stays listed, and Files returns the two
    // survivors in the order they were appended.
    const TReconcileReport report = store->Reconcile();
    EXPECT_EQ(report.Error, L"");
    EXPECT_EQ(report.Confirmed, 1);
    EXPECT_EQ(report.Dropped, 1);
    const std::vector<TRecoveryFile> files = store->Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].OriginalFileName, dir / L"arrived.txt");
    EXPECT_EQ(files[1].OriginalFileName, dir / L"byhand.txt");
    EXPECT_TRUE(store->Restore(files[0]).Restored());
    EXPECT_EQ(ReadFileBytes(dir / L"arrived.txt"), "arrived");
    EXPECT_EQ(ReadFileBytes(stayed), "stayed");
}

// Every kind of row a killed run or a hand leaves, settled at the next start:
// only what is known to be done is dropped, and no file is touched.
TEST_F(RecoveryStore, ReconcileSettlesEachKindOfRowLeftBehind) {
    using kvn::db::Value;
    DWORD error = 0;
    ASSERT_TRUE(CreateStoreFolder(storeFolder, error));
    // Each entry may plant a stored file and a file at the original path, then appends one row
    // with its pending mark. The kept field says whether that row must survive Reconcile.
    const struct {
        const wchar_t* what;
        std::wstring location, name;
        bool stored, original;   // files planted: the stored one, one at the original path
        int pending;
        bool kept;
    } rows[] = {
        {L"a move whose mark was never cleared", storeFolder, L"11", true, false, 1, true},
        {L"a move that never happened", storeFolder, L"12", false, true, 1, false},
        {L"a restore killed before its row went", storeFolder, L"13", false, true, 0, false},
        {L"a stored file removed by hand", storeFolder, L"14", false, false, 0, true},
        {L"a stored file and a file at the original path", storeFolder, L"15", true, true, 0, true},
        {L"a damaged row: its file outside the store", dir.mkdir(L"elsewhere") + L"\\", L"16", false, true, 0, true},
        {L"a folder at the original path", storeFolder, L"17", false, false, 0, true},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        // Original paths are numbered by index, so entry 6, the last, is the one whose path is
        // made a folder.
        const std::wstring target = L"target\\" + kv::IntToStr(static_cast<long long>(i)) + L".txt";
        const std::wstring original = dir / target;
        if (row.stored) kvtest::WriteFileBytes(row.location + row.name, "stored");
        if (row.original) dir.write(target, "original");
        if (i == 6) dir.mkdir(L"target\\6.txt");
        ASSERT_TRUE(lists.RecoveryFiles.Append({{"Date", Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                                {"OriginalFileName", original},
                                                {"NewLocation", row.location},
                                                {"NewFileName", row.name},
                                                {"Pending", Value::Int(row.pending)}}));
    }

    // Only three rows leave or change. The pending move with its stored file (11) is confirmed and
    // kept, the pending move that never happened (12) is dropped, and the restore killed before
    // its row went (13) is counted as restored and its row removed. The remaining rows stay as
    // they are.
    const TReconcileReport report = store->Reconcile();
    EXPECT_EQ(report.Error, L"");
    EXPECT_EQ(report.Confirmed, 1);
    EXPECT_EQ(report.Dropped, 1);
    EXPECT_EQ(report.Restored, 1);
    std::vector<std::wstring> left;
    for (const kvn::db::Row& row : lists.RecoveryFiles.Rows()) left.push_back(row.Text("NewFileName"));
    // Every planted stored file and original still holds its bytes afterwards, so settling rows
    // neither deletes nor moves a file.
    for (const auto& row : rows) {
        SCOPED_TRACE(kv::WideToUtf8(row.what));
        EXPECT_EQ(std::count(left.begin(), left.end(), row.name), row.kept ? 1 : 0);
        if (row.stored) EXPECT_EQ(ReadFileBytes(row.location + row.name), "stored");
    }
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].original)
            EXPECT_EQ(ReadFileBytes(dir / (L"target\\" + kv::IntToStr(static_cast<long long>(i)) + L".txt")),
                      "original");
}

// Rows that would write into the store or tell a done restore as a failure:
// listed as damaged, and neither restored nor deleted.
TEST_F(RecoveryStore, ARowRestoringIntoAStoreOrAlreadyRestoredIsDamaged) {
    const std::wstring a = dir.write(L"a.txt", "a's bytes");
    const TRecoveryFile movedA = MoveAside(a);
    const std::wstring b = dir.write(L"b.txt", "b's bytes");
    TRecoveryFile movedB = MoveAside(b);
    const std::wstring c = dir.write(L"c.txt", "c's bytes");
    const TRecoveryFile movedC = MoveAside(c);
    // Another program points b's row at a's stored file, and at the store's
    // own folder by other spellings.
    const std::wstring intoStore[] = {movedA.StoredPath(), kv::UpperCase(movedA.StoredPath()),
                                      storeFolder + L"sub\\..\\" + movedA.NewFileName,
                                      kv::ExcludeTrailingBackslash(storeFolder), storeFolder + L"new\\x.txt"};
    // c's file went back to its place, its row stayed.
    ASSERT_TRUE(::MoveFileExW(movedC.StoredPath().c_str(), c.c_str(), 0));
    // Each of these five spellings points b's row into the store: a's stored file exact, in upper
    // case, through sub\.., the store folder without its backslash, and a new file inside it. c's
    // row meanwhile names a stored file that is gone while its original exists.
    for (const std::wstring& original : intoStore) {
        SCOPED_TRACE(kv::WideToUtf8(original));
        ASSERT_TRUE(lists.RecoveryFiles.Update(movedB.Id, {{"OriginalFileName", original}}));
        for (const TRecoveryFile& file : store->Files()) {
            SCOPED_TRACE(kv::WideToUtf8(file.OriginalFileName));
            // Only a's row is sound; b's writes into the store and c's looks already restored.
            EXPECT_EQ(file.Damaged, file.Id != movedA.Id);
            if (file.Id == movedA.Id) continue;
            // Even with replace allowed, Restore refuses a damaged row, and Forget fails with
            // ERROR_BAD_PATHNAME instead of deleting what the row names.
            EXPECT_EQ(store->Restore(file, true).Status, TRestoreStatus::Damaged);
            DWORD error = 0;
            EXPECT_FALSE(store->Forget(file, error));
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_PATHNAME));
        }
        EXPECT_EQ(ReadFileBytes(movedA.StoredPath()), "a's bytes");
        EXPECT_EQ(ReadFileBytes(movedB.StoredPath()), "b's bytes");
        EXPECT_EQ(ReadFileBytes(c), "c's bytes");
        // No restore created the new subfolder, and all three rows remain after every spelling.
        EXPECT_FALSE(PathExists(storeFolder + L"new"));
        EXPECT_EQ(RowCount(), 3u);
    }
}

// Only a folder the store makes (a drive's or share's root + "System
// Keelhaven Recycled\") under a name the store gives holds its files.
TEST_F(RecoveryStore, ARowNamesAStoredFileOnlyInTheStoreFolderOfItsDrive) {
    // Built without the fixture's options, so InStore checks against each drive's or share's own
    // store folder.
    TRecoveryStore real(lists.RecoveryFiles);   // the store folders of the drives
    const struct {
        const wchar_t* location;
        const wchar_t* name;
        bool inStore;
    } cases[] = {
        {L"C:\\System Keelhaven Recycled\\", L"20240305070809010", true},
        {L"c:\\system keelhaven recycled\\", L"202403050708090102", true},
        {L"\\\\server\\share\\System Keelhaven Recycled\\", L"1", true},
        {L"C:\\System Keelhaven Recycled\\", L"20240305070809010_2", true},   // named by earlier versions
        {L"C:\\victim\\", L"20240305070809010", false},
        {L"C:\\victim\\", L"precious.txt", false},
        {L"C:\\System Keelhaven Recycled\\", L"..\\victim\\second.txt", false},
        {L"C:\\System Keelhaven Recycled\\..\\victim\\", L"1", false},
        {L"C:\\victim\\System Keelhaven Recycled\\", L"1", false},
        {L"C:\\System Keelhaven Recycled\\sub\\", L"1", false},
        {L"C:/System Keelhaven Recycled/", L"1", false},
        {L"\\\\server\\..\\System Keelhaven Recycled\\", L"1", false},
        {L"C:\\System Keelhaven Recycled", L"1", false},
        {L"", L"1", false},
        {L"C:\\System Keelhaven Recycled\\", L"", false},
        {L"C:\\System Keelhaven Recycled\\", L"2024.tmp", false},
        {L"C:\\System Keelhaven Recycled\\", L"1_", false},
        {L"C:\\System Keelhaven Recycled\\", L"1_2_3", false},
        {L"C:\\System Keelhaven Recycled\\", L"\x0661", false},   // a digit of another script
    };
    // Accepted are the exact folder in any letter case with a name of ASCII digits, optionally
    // followed by one underscore and digits. Rejected are any other folder spelling, separators or
    // '..' in the name, a missing trailing backslash, an empty part, letters, a trailing or second
    // underscore, and digits of other scripts.
    for (const auto& c : cases) {
        TRecoveryFile file;
        file.NewLocation = c.location;
        file.NewFileName = c.name;
        EXPECT_EQ(real.InStore(file), c.inStore) << kv::WideToUtf8(file.StoredPath());
    }
}

// Rows changed by somebody else: listed as damaged, and neither Restore nor
// Forget touches the file they name or their row.
TEST_F(RecoveryStore, DamagedRowsAreListedButNothingIsDeletedOrMoved) {
    using kvn::db::Value;
    DWORD error = 0;
    ASSERT_TRUE(CreateStoreFolder(storeFolder, error));
    const std::wstring victim = dir.mkdir(L"victim") + L"\\";
    const struct {
        std::wstring location, name;
    } rows[] = {
        {victim, L"precious.txt"},                      // stored file outside the store
        {victim, L"123"},                               // digits, but outside the store
        {storeFolder, L"..\\..\\victim\\second.txt"},   // ".." in the name
        {storeFolder + L"..\\..\\victim\\", L"123"},    // ".." in the folder
        {storeFolder, L"precious.txt"},                 // in the store, a name it never gives
        {storeFolder + L"sub\\", L"123"},               // a folder below the store's
    };
    // User files are planted wherever a damaged row points, so any delete or restore through such
    // a row would change bytes checked below.
    for (const wchar_t* file : {L"victim\\precious.txt", L"victim\\123", L"victim\\second.txt"})
        dir.write(file, "user's file");
    kvtest::WriteFileBytes(storeFolder + L"precious.txt", "user's file");
    dir.write(L"Drive\\System Keelhaven Recycled\\sub\\123", "user's file");
    // Each damaged row's original path is a distinct file under target, a folder that does not
    // exist yet, so any restore would make it appear.
    int n = 0;
    for (const auto& row : rows)
        ASSERT_TRUE(
            lists.RecoveryFiles.Append({{"Date", Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                        {"OriginalFileName", dir / (L"target\\planted" + kv::IntToStr(++n) + L".dll")},
                                        {"NewLocation", row.location},
                                        {"NewFileName", row.name},
                                        {"Pending", Value::Int(0)}}));
    // A file stored under a name of earlier versions stays restorable.
    kvtest::WriteFileBytes(storeFolder + L"20240102030405006_1", "stored earlier");
    // This extra row uses the older digits-underscore-digits name, showing that the check rejects
    // foreign names, not every name other than a bare timestamp.
    ASSERT_TRUE(lists.RecoveryFiles.Append({{"Date", Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                            {"OriginalFileName", dir / L"earlier.txt"},
                                            {"NewLocation", storeFolder},
                                            {"NewFileName", L"20240102030405006_1"},
                                            {"Pending", Value::Int(0)}}));

    const std::vector<TRecoveryFile> files = store->Files();
    ASSERT_EQ(files.size(), std::size(rows) + 1);
    // Files keeps append order here, so the first six entries are the damaged rows.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TRecoveryFile& file = files[i];
        SCOPED_TRACE(kv::WideToUtf8(file.StoredPath()));
        EXPECT_TRUE(file.Damaged);
        const TRestoreResult restored = store->Restore(file, true);
        EXPECT_EQ(restored.Status, TRestoreStatus::Damaged);
        EXPECT_FALSE(PathExists(file.OriginalFileName));
        EXPECT_FALSE(store->Forget(file, error));
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_BAD_PATHNAME));
    }
    // No attempt wrote anything under target.
    EXPECT_FALSE(PathExists(dir / L"target"));
    for (const std::wstring& file : {victim + L"precious.txt", victim + L"123", victim + L"second.txt",
                                     storeFolder + L"precious.txt", storeFolder + L"sub\\123"})
        EXPECT_EQ(ReadFileBytes(file), "user's file") << kv::WideToUtf8(file);
    EXPECT_EQ(RowCount(), std::size(rows) + 1);

    EXPECT_FALSE(files.back().Damaged);
    EXPECT_TRUE(store->Restore(files.back()).Restored());
    EXPECT_EQ(ReadFileBytes(dir / L"earlier.txt"), "stored earlier");
}

// The listing keeps plain and other texts, folders that change from row to
// row and a path longer than its blocks, each as the row holds it.
TEST_F(RecoveryStore, TheListingKeepsEveryRowAsTheTableHoldsIt) {
    using kvn::db::Value;
    const std::wstring other = dir / L"Other\\";
    // Three hundred thousand characters, far past MAX_PATH, checks that the listing returns the
    // text whole.
    const std::wstring longPath = L"C:\\" + std::wstring(300000, L'x') + L"\\y.txt";
    const struct {
        std::wstring original, location, name;
        bool damaged;
    } rows[] = {
        {L"C:\\plain\\a.txt", storeFolder, L"20240102030405006", false},
        {L"C:\\Gr\u00fc\u00dfe\\\u0444\u0430\u0439\u043b.txt", storeFolder, L"20240102030405007", false},
        {L"C:\\b\\\U0001F600.txt", other, L"20240102030405008", true},   // a pair of surrogates
        {L"C:\\plain\\c.txt", storeFolder, L"2024\u00e9", true},         // not a name the store gives
        {longPath, storeFolder, L"20240102030405009", false},
        {L"C:\\plain\\d.txt", other, L"20240102030405010", true},
        {L"", storeFolder, L"20240102030405011_2", false},
    };
    for (const auto& row : rows)
        ASSERT_TRUE(lists.RecoveryFiles.Append({{"Date", Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                                {"OriginalFileName", row.original},
                                                {"NewLocation", row.location},
                                                {"NewFileName", row.name},
                                                {"Pending", Value::Int(0)}}));

    // Listing is indexed by position, and File turns an entry back into a full row that must equal
    // what was appended, including non-Latin text, a surrogate pair and an empty original path.
    const TRecoveryListing listing = store->Listing();
    ASSERT_EQ(listing.Size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const TRecoveryFile file = listing.File(listing[i]);
        EXPECT_EQ(file.OriginalFileName, rows[i].original);
        EXPECT_EQ(file.NewLocation, rows[i].location);
        EXPECT_EQ(file.NewFileName, rows[i].name);
        EXPECT_EQ(file.Date, kv::EncodeDateTime(2024, 1, 2, 3, 4, 5));
        // Damaged follows the location and name alone. Rows in the Other folder or with a
        // non-digit name are damaged, while the empty original path and the underscore name are
        // not.
        EXPECT_EQ(file.Damaged, rows[i].damaged);
    }
}

TEST(RecoveryDays, FilesOfOneDayShareAGroupInFirstSeenOrder) {
    std::vector<TRecoveryFile> files(4);
    files[0].Date = kv::EncodeDateTime(2024, 5, 1, 23, 59);
    files[1].Date = kv::EncodeDateTime(2024, 5, 2, 0, 1);
    files[2].Date = kv::EncodeDateTime(2024, 5, 1, 8, 0);
    files[3].Date = kv::EncodeDateTime(2024, 4, 30, 12, 0);
    // Groups come in the order their day is first met, not sorted. The late-night and morning
    // files of the first day share group 0 as indexes 0 and 2, the file just after the next
    // midnight forms group 1, and the earlier day comes last.
    const std::vector<TRecoveryDay> days = GroupByDay(files);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].Day, kv::EncodeDateTime(2024, 5, 1));
    EXPECT_EQ(days[0].Files, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(days[1].Files, (std::vector<size_t>{1}));
    EXPECT_EQ(days[2].Files, (std::vector<size_t>{3}));
}
