// Read-only files as a user meets them. These tests run as an unprivileged
// user in a Wine prefix of their own (scripts/wine-unprivileged.sh): Wine
// run as root writes straight through read-only files, and CI runs as root.
#include <gtest/gtest.h>

#include <string>

#include "../window/KvnDriver.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Database.h"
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
