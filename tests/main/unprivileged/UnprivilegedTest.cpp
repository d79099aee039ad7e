// Read-only files as a user meets them. These tests run as an unprivileged
// user in a Wine prefix of their own (scripts/wine-unprivileged.sh): Wine
// run as root writes straight through read-only files, and CI runs as root.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <set>
#include <string>

#include <zip.h>

#include "../window/KvnDriver.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "core/TreeSearchEngine.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Database.h"
#include "logic/Navigation.h"
#include "logic/UserLists.h"

using namespace kvntest;
using namespace kvn::db;

namespace {

// A read-only file here refuses writing, or nothing below means anything.
void ExpectReadOnlyHolds(const kvtest::ScratchDir& dir) {
    const std::wstring probe = dir.write(L"probe.txt", "x");
    ASSERT_TRUE(::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY));
    kv::UniqueHandle h(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_FALSE(h) << "a read-only file can be written: run these tests as an unprivileged user";
    ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(probe.c_str());
}

// The one message box of a start: its text, after which the main window
// shows (it may already: what its first page does not need is read after)
// and no second box follows.
std::wstring OnlyMessageOfTheStart(KvnProcess& kvn) {
    HWND box = kvn.FindOtherWindow(60000, L"#32770");
    if (!box) {
        ADD_FAILURE() << "no message";
        return L"";
    }
    const std::wstring text = ChildTexts(box);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([box] { return !::IsWindow(box); }, 10000)) << "the message stayed";
    EXPECT_TRUE(kvn.WaitMainWindow()) << kv::WideToUtf8(text);
    EXPECT_EQ(kvn.FindOtherWindow(2000), nullptr) << "a second message";
    return text;
}

// The program started and closed once, so its databases exist: the start's
// later steps make them, and a question to the window runs those at once.
void StartOnce(const ProgramFolder& program) {
    KvnProcess first(program.path());
    ASSERT_TRUE(first.WaitMainWindow());
    ASSERT_EQ(first.Page(), 0);
}

std::set<std::string> EntryNames(const std::wstring& zipPath) {
    std::set<std::string> names;
    int err = 0;
    zip_t* za = zip_open(kv::WideToUtf8(zipPath).c_str(), ZIP_RDONLY, &err);
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.insert(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_discard(za);
    return names;
}

constexpr FieldDef kNameField[] = {{"Name"}};
const TableDef kNames{"Names", kNameField};
const TableDef* const kSchema[] = {&kNames};

} // namespace

TEST(Unprivileged, ReadOnlyDatabaseOpensForReadingAndRefusesSaves) {
    kvtest::ScratchDir dir;
    ExpectReadOnlyHolds(dir);
    const std::wstring file = dir / L"lists.db";
    {
        Database db;
        ASSERT_TRUE(db.Open(file, kSchema).opened);
        Table names(db, kNames);
        ASSERT_TRUE(names.Append({{"Name", L"kept"}}));
    }
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = kvtest::ReadFileBytes(file);

    Database db;
    const OpenReport report = db.Open(file, kSchema);
    EXPECT_TRUE(report.opened);
    EXPECT_TRUE(report.readOnly);
    EXPECT_NE(report.error.find(L"read-only"), std::wstring::npos) << kv::WideToUtf8(report.error);
    Table names(db, kNames);
    ASSERT_EQ(names.Rows().size(), 1u);
    EXPECT_EQ(names.Rows()[0].Text("Name"), L"kept");
    EXPECT_FALSE(names.Append({{"Name", L"lost"}}));
    EXPECT_NE(names.LastError().find(L"read-only"), std::wstring::npos) << kv::WideToUtf8(names.LastError());
    EXPECT_FALSE(names.Delete(names.Rows()[0].Id()));
    EXPECT_NE(names.LastError().find(L"not saved"), std::wstring::npos);
    db.Close();
    EXPECT_EQ(kvtest::ReadFileBytes(file), before);
}

TEST(Unprivileged, ReadOnlyListsDatabaseIsToldOnceAtStart) {
    ExpectReadOnlyHolds(kvtest::ScratchDir(L"probe"));
    ProgramFolder program;
    ASSERT_NO_FATAL_FAILURE(StartOnce(program));
    const std::wstring db = program / L"Data\\kvn.db";
    ASSERT_TRUE(kvtest::PathExists(db));
    ASSERT_TRUE(::SetFileAttributesW(db.c_str(), FILE_ATTRIBUTE_READONLY));
    KvnProcess kvn(program.path());
    const std::wstring text = OnlyMessageOfTheStart(kvn);
    EXPECT_NE(text.find(L"kvn.db"), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_NE(text.find(L"read-only"), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_EQ(kvn.Page(), 0) << "the start went on";
}

// A move into the recovery store whose database is read-only: refused with
// that reason, and the file stays where it was.
TEST(Unprivileged, ReadOnlyRecoveryDatabaseRefusesMovesAndSaysWhy) {
    ExpectReadOnlyHolds(kvtest::ScratchDir(L"probe"));
    ProgramFolder program;
    ASSERT_NO_FATAL_FAILURE(StartOnce(program));
    const std::wstring db = kvn::RecoveryDatabaseFolder() + L"\\" + kvn::kRecoveryDatabaseFile;
    ASSERT_TRUE(kvtest::PathExists(db));
    ASSERT_TRUE(::SetFileAttributesW(db.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Writable {
        const std::wstring& file;
        ~Writable() { ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); }
    } writableAgain{db};
    kvtest::ScratchDir tree(L"tree");
    const std::wstring junk = tree.write(L"aside.tmp", "stays");

    KvnProcess kvn(program.path());
    EXPECT_NE(OnlyMessageOfTheStart(kvn).find(L"read-only"), std::wstring::npos);
    ScanJunk(kvn);
    Tick(kvn, {junk});
    Clean(kvn, program, 0);
    ASSERT_TRUE(kvn.WaitWindowTitled(program.Caption(L"Application"), 60000)) << "no notice";
    const std::wstring text = kvn.MessageText();
    EXPECT_NE(text.find(L"refused"), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_NE(text.find(L"recovery.db\" is read-only"), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_EQ(kvn.MessageSign(), 4) << "an error";
    EXPECT_EQ(kvtest::ReadFileBytes(junk), "stays");
}

TEST(Unprivileged, UnusableLanguageFileIsToldOnceInEnglish) {
    struct Case {
        const char* label;
        std::string content;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"empty", "", L"holds no texts"},
        {"no sections", std::string("\x01\x02garbage\0\xff\xfe", 13), L"holds no texts"},
        {"over the size cap", "[Messages]\r\n" + std::string(kv::kMaxLanguageFileBytes, ';'), L"larger than 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramFolder program;
        const std::wstring file = program / L"Languages\\english.lng";
        kvtest::WriteFileBytes(file, c.content);
        KvnProcess kvn(program.path());
        const std::wstring text = OnlyMessageOfTheStart(kvn);
        EXPECT_NE(text.find(L"english.lng"), std::wstring::npos) << kv::WideToUtf8(text);
        EXPECT_NE(text.find(c.reason), std::wstring::npos) << kv::WideToUtf8(text);
        EXPECT_EQ(WindowText(kvn.MainWindow()), L"frmMain");
        // The toolbar's picture buttons have no text of their own: they show
        // their names, as with a missing file, never bare faces. The window
        // buttons show their signs, which need no file.
        const std::wstring texts = ChildTexts(kvn.MainWindow());
        for (const wchar_t* button : {L"btnScheduler", L"btnHelp", L"btnTellAFriend", L"btnSupport", L"btnAbout"})
            EXPECT_NE(texts.find(std::wstring(button) + L"\n"), std::wstring::npos) << kv::WideToUtf8(button);
        for (const wchar_t* button : {L"btnMinimize", L"btnClose"})
            EXPECT_EQ(texts.find(std::wstring(button) + L"\n"), std::wstring::npos) << kv::WideToUtf8(button);
    }
}

// A folder the backup cannot list is told, not backed up as an empty folder:
// backing up part, whose "sub" the user may not list, ends with the partial
// notice naming "sub"; the archive holds a.txt and the empty folder that can
// be listed, and neither "sub" nor anything below it. The folder walk of the
// scans reports the same folder. The BackupUnlistableFolder test makes part
// (a.txt, sub\b.txt, empty) and closes sub around this test.
TEST(Unprivileged, BackupTellsOfAFolderItCannotList) {
    const char* given = std::getenv("KV_UNLISTABLE_PART");
    if (!given) GTEST_SKIP() << "run by the BackupUnlistableFolder test";
    const std::wstring part = kv::Utf8ToWide(given);
    const std::wstring sub = part + L"\\sub";
    const std::wstring empty = part + L"\\empty";
    {
        WIN32_FIND_DATAW fd;
        kv::FindHandle find(::FindFirstFileW((sub + L"\\*").c_str(), &fd));
        ASSERT_FALSE(find) << "sub can be listed: run this test as an unprivileged user";
    }
    kvtest::ScratchDir store(L"store");
    const std::wstring zip = store / L"part.zip";

    std::vector<std::wstring> notListed;
    kv::TTreeSearchEngine walk;
    walk.OnFolderNotListed = [&](const std::wstring& folder, DWORD) { notListed.push_back(folder); };
    walk.Search(part, nullptr, true);
    EXPECT_EQ(notListed, std::vector<std::wstring>{sub + L"\\"});

    ProgramFolder program;
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    const auto click = [&](POINT p, bool wait = true) { kvn.ClickAt(p.x, p.y, wait); };
    click(Tile(40, 166));                  // back up your data
    click(Tile(40, 40));                   // back up files
    click(Tile(40, 40));                   // on this computer
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(kvn::TPage::BackupSelectFiles));
    click(On(429, 383, 110, 22), false);   // add folder
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(part));
    click(kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(kvn::TPage::BackupOptions));
    const POINT name = On(8 + 16, 8 + 38, 400, 21);
    kvn.TypeAt(name.x, name.y, zip);
    click(On(429, 383, 110, 22), false);   // back up
    ASSERT_TRUE(kvn.WaitWindowTitled(program.Caption(L"Application"), 60000)) << "no notice";
    const std::wstring text = kvn.MessageText();
    EXPECT_EQ(text.rfind(L"The archive was created, but these files and folders could not be read and were left out:\n" +
                             sub + L" (",
                         0),
              0u)
        << kv::WideToUtf8(text);
    EXPECT_EQ(kvn.MessageSign(), 3) << "a warning";

    const std::set<std::string> entries = EntryNames(zip);
    const auto stored = [](const std::wstring& path) { return kv::WideToUtf8(kvn::backup::StoredName(path)); };
    EXPECT_TRUE(entries.count(stored(part + L"\\a.txt"))) << "a.txt is missing";
    EXPECT_TRUE(entries.count(stored(empty) + "/")) << "the empty folder that can be listed is missing";
    for (const std::string& entry : entries)
        EXPECT_NE(entry.rfind(stored(sub), 0), 0u) << entry << " was backed up";
    const kvn::backup::TPathListResult list = kvn::backup::ReadBackupPathList(zip, L"");
    ASSERT_TRUE(list.ok);
    for (const std::wstring& path : list.paths) EXPECT_NE(path.rfind(sub, 0), 0u) << kv::WideToUtf8(path);
}
