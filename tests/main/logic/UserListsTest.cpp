/*
 * Checks UserLists, which opens two databases for one user: the lists file kvn.db in the data
 * folder and recovery.db in the recycled folder. Each open reports, per database, whether it
 * opened, which tables it had to create and any error text, and OpenResult::ErrorText joins those
 * errors. A table missing from an existing file is made again empty, and only a freshly made
 * JunkFiles table gets default rows. Passwords are written to the file in sealed form and read
 * back as plain text through the tables. A damaged or missing database never stops the other one
 * from opening.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DbTestSupport.h"
#include "core/Strings.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn;
using db::Value;

namespace {

// Each test gets its own scratch folder holding Data and the recycled folder. The members are
// initialised in declaration order, so dir must come before the paths built from it, and data and
// recycled before the file paths made from them.
struct ListsFixture : ::testing::Test {
    kvtest::ScratchDir dir;
    std::wstring data = dir.mkdir(L"Data");
    std::wstring recycled = dir.mkdir(L"System Keelhaven Recycled");
    std::wstring listsFile = data + L"\\kvn.db";
    std::wstring recoveryFile = recycled + L"\\recovery.db";
    UserLists lists;
    UserLists::OpenResult Open() {
        UserLists::OpenResult r = lists.Open(data, recycled + L"\\");
        EXPECT_TRUE(r.lists.opened);
        EXPECT_TRUE(r.recovery.opened);
        // An empty ErrorText means neither database reported a problem, so every test that uses
        // this helper starts from two clean opens.
        EXPECT_EQ(r.ErrorText(), L"");
        return r;
    }
};

} // namespace

TEST_F(ListsFixture, MissingTablesAreCreatedAndTheJunkListSeeded) {
    UserLists::OpenResult r = Open();
    // On a first open every lists table is created, in this order, and recovery.db gets only
    // RecoveryFiles.
    EXPECT_EQ(r.lists.created, (std::vector<std::string_view>{"FolderCleaner", "Split", "LocalBackup", "FTPBackup",
                                                               "Duplicates", "JunkFiles", "FTPConnections",
                                                               "Shutdown", "OraganizeToFolders"}));
    EXPECT_EQ(r.recovery.created, (std::vector<std::string_view>{"RecoveryFiles"}));
    EXPECT_TRUE(kvtest::PathExists(listsFile));
    EXPECT_TRUE(kvtest::PathExists(recoveryFile));

    std::vector<db::Row> junk = lists.JunkFiles.Rows();
    // The seed holds at least ten masks, and the first one is *.tmp with its description.
    ASSERT_GE(junk.size(), 10u);
    EXPECT_EQ(junk[0].Text("Extension"), L"*.tmp");
    EXPECT_EQ(junk[0].Text("ExtensionDescription"), L"Temporary files");
    for (const wchar_t* mask : {L"*.bak", L"~*.*", L"*.chk", L"*.old", L"*.$$$"})
        EXPECT_TRUE(lists.JunkFiles.FindFirst("Extension", mask)) << mask;
    // Every seeded mask has a description, and the mask is printed when one is blank.
    for (const db::Row& row : junk) EXPECT_NE(row.Text("ExtensionDescription"), L"") << row.Text("Extension");
    // All the other tables, including the one in recovery.db, start empty and report no error.
    for (db::Table* t : {&lists.Duplicates, &lists.FolderCleaner, &lists.Split, &lists.LocalBackup, &lists.FTPBackup,
                         &lists.FTPConnections, &lists.OrganizeToFolders, &lists.Shutdown, &lists.RecoveryFiles}) {
        EXPECT_TRUE(t->Rows().empty()) << t->Def().name;
        EXPECT_EQ(t->LastError(), L"") << t->Def().name;
    }

    // A table lost from an existing file comes back empty; the others keep their rows.
    ASSERT_TRUE(lists.FolderCleaner.Append({{"Folder", L"C:\\Temp"}}));
    // This row goes into recovery.db, so the reopen below also shows that the second file kept its
    // data.
    ASSERT_TRUE(lists.RecoveryFiles.Append({{"Date", Value::Date(db::NowDateTime())},
                                            {"OriginalFileName", L"C:\\a.txt"},
                                            {"NewLocation", L"C:\\System Keelhaven Recycled\\"},
                                            {"NewFileName", L"20241231235959999"}}))
        << lists.RecoveryFiles.LastError();
    lists.Close();
    // Raw runs SQL straight on the closed file, outside UserLists, and an empty result means the
    // statements succeeded. Dropping Shutdown mimics a lost table, and emptying JunkFiles mimics a
    // user who cleared the list.
    ASSERT_EQ(dbtest::Raw(listsFile, "DROP TABLE Shutdown; DELETE FROM JunkFiles"), "");
    r = Open();
    // Only the dropped table is made again, and recovery.db needs nothing new.
    EXPECT_EQ(r.lists.created, (std::vector<std::string_view>{"Shutdown"}));
    EXPECT_TRUE(r.recovery.created.empty());
    EXPECT_EQ(lists.FolderCleaner.Rows().size(), 1u);
    EXPECT_EQ(lists.RecoveryFiles.Rows().size(), 1u);
    EXPECT_TRUE(lists.JunkFiles.Rows().empty());   // emptied by the user: not seeded again
}

TEST_F(ListsFixture, PasswordsAreSealedInTheFileAndOpenThroughTheTables) {
    const std::wstring password = L"Pa55-w\u00f6rd-unique-8231";
    Open();
    ASSERT_TRUE(lists.FTPConnections.Append({{"Session", L"home"}, {"Host", L"ftp.example.test"}, {"Port", L"21"},
                                             {"Dir", L"/"}, {"User", L"me"}, {"Password", password}}))
        << lists.FTPConnections.LastError();
    ASSERT_TRUE(lists.FTPBackup.Append({{"Date", Value::Date(db::NowDateTime())}, {"Session", L"home"},
                                        {"Password", password}, {"FileName", L"b.zip"}}))
        << lists.FTPBackup.LastError();
    lists.Close();

    // The closed file is searched for the password as UTF-8, as raw UTF-16 bytes (wchar_t is two
    // bytes on Windows) and by its ASCII prefix. None of the three forms may appear.
    const std::string bytes = kvtest::ReadFileBytes(listsFile);
    const std::string utf8 = kv::WideToUtf8(password);
    const std::string utf16(reinterpret_cast<const char*>(password.data()), password.size() * sizeof(wchar_t));
    EXPECT_EQ(bytes.find(utf8), std::string::npos);
    EXPECT_EQ(bytes.find(utf16), std::string::npos);
    EXPECT_EQ(bytes.find("Pa55"), std::string::npos);
    // The sealed value is stored as a blob, not as text.
    EXPECT_EQ(dbtest::Raw(listsFile, "SELECT typeof(Password) FROM FTPConnections"), "blob");

    Open();
    auto saved = lists.FTPConnections.FindFirst("Session", L"home");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Text("Password"), password);
    EXPECT_EQ(saved->Text("Host"), L"ftp.example.test");
    EXPECT_EQ(lists.FTPBackup.Rows().at(0).Text("Password"), password);
    // Writing an empty password through Update reads back as empty, not as some sealed form of
    // nothing.
    ASSERT_TRUE(lists.FTPConnections.Update(saved->Id(), {{"Password", L""}}));
    EXPECT_EQ(lists.FTPConnections.Rows().at(0).Text("Password"), L"");
    lists.Close();

    // Bytes that this user did not seal (another account's, or typed in by hand) open as nothing.
    ASSERT_EQ(dbtest::Raw(listsFile, "UPDATE FTPConnections SET Password = CAST('clear' AS BLOB);"
                                     "UPDATE FTPBackup SET Password = 'clear'"), "");
    // One column now holds a blob that was never sealed and the other plain text. Both read as an
    // empty string, not as an error or as the raw bytes.
    Open();
    EXPECT_EQ(lists.FTPConnections.Rows().at(0).Text("Password"), L"");
    EXPECT_EQ(lists.FTPBackup.Rows().at(0).Text("Password"), L"");
}

TEST_F(ListsFixture, EachDatabaseGoesOnWithoutTheOther) {
    // The recovery folder does not exist, so only recovery.db fails to open. The lists database
    // still works: Duplicates accepts a row, while RecoveryFiles refuses one.
    UserLists::OpenResult r = lists.Open(data, dir / L"no such folder");
    EXPECT_TRUE(r.lists.opened);
    EXPECT_FALSE(r.recovery.opened);
    EXPECT_NE(r.ErrorText(), L"");
    EXPECT_TRUE(lists.Duplicates.Append({{"FileName", L"desktop.ini"}}));
    EXPECT_FALSE(lists.RecoveryFiles.Append({{"NewFileName", L"1"}}));

    lists.Close();
    // Bytes that are not a database: the lists file still opens with an error, the bad file is
    // kept aside as kvn.db.damaged, and the new file gets the junk seed again. ErrorText then
    // equals the lists error alone, because recovery has none.
    kvtest::WriteFileBytes(listsFile, "garbage that is not a database, garbage that is not a database");
    r = lists.Open(data, recycled);
    EXPECT_TRUE(r.lists.opened);
    EXPECT_TRUE(r.recovery.opened);
    EXPECT_NE(r.lists.error, L"");
    EXPECT_EQ(r.recovery.error, L"");
    EXPECT_EQ(r.ErrorText(), r.lists.error);
    EXPECT_TRUE(kvtest::PathExists(listsFile + L".damaged"));
    EXPECT_FALSE(lists.JunkFiles.Rows().empty());
}

TEST(UserListsPaths, RecoveryFolderIsAtTheRootOfTheWindowsDrive) {
    wchar_t windows[MAX_PATH];
    ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // The folder is the drive letter of the Windows directory plus the fixed name, with no
    // trailing backslash: a Windows directory of C:\Windows gives C:\System Keelhaven Recycled.
    EXPECT_EQ(RecoveryDatabaseFolder(), std::wstring(1, windows[0]) + L":\\System Keelhaven Recycled");
}
