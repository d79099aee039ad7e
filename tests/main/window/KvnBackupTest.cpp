// Split and combine, backup and restore in the real kvn.exe, driven by
// clicks: a file split into three volumes and combined back, and a folder
// backed up to a ZIP and restored after it was deleted. Paths are typed
// into the edits; the folder browser gets its folder as a user's pick would.
#include <gtest/gtest.h>

#include <windows.h>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Ftp/FtpRecords.h"
#include "logic/Navigation.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr wchar_t kTitle[] = L"System Keelhaven 2";

// An edit's text, asked of the control itself (the system keeps no copy of
// it for another process to read).
std::wstring EditText(HWND edit) {
    wchar_t buf[512] = {};
    const LRESULT n = ::SendMessageW(edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf));
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    unsigned x = 7;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return s;
}

class KvnTools : public ::testing::Test {
protected:
    void Click(POINT p, bool wait = true) { kvn_.ClickAt(p.x, p.y, wait); }
    void Type(POINT p, const std::wstring& text) { kvn_.TypeAt(p.x, p.y, text); }
    // A click that ends with a notice; the notice is closed.
    void ClickForNotice(POINT p) {
        Click(p, false);
        HWND notice = kvn_.WaitWindowTitled(kTitle);
        ASSERT_TRUE(notice) << "no notice came";
        ::PostMessageW(notice, WM_CLOSE, 0, 0);
        for (int i = 0; i < 500 && ::IsWindow(notice); ++i) ::Sleep(20);
    }
    void Start() { ASSERT_TRUE(kvn_.WaitMainWindow()); }
    // Backs up Docs into zip, adds many files to Docs and starts a second
    // backup over the first, left running: the first archive's bytes and
    // the progress window's Cancel.
    void StartBigBackupOverAnEarlierOne(const std::wstring& zip, int files, std::string& before, HWND& cancel) {
        const std::wstring docs = data_.mkdir(L"Docs");
        data_.write(L"Docs\\a.txt", "alpha");
        Start();
        Click(Tile(40, 166));                  // back up your data
        Click(Tile(40, 40));                   // back up files
        Click(Tile(40, 40));                   // on this computer
        Click(On(429, 383, 110, 22), false);   // add folder
        ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs));
        Click(kNext);
        Type(On(8 + 16, 8 + 38, 400, 21), zip);
        ClickForNotice(On(429, 383, 110, 22));
        before = kvtest::ReadFileBytes(zip);
        ASSERT_FALSE(before.empty());

        const std::string text = Pattern(3000);
        for (int i = 0; i < files; ++i) data_.write(L"Docs\\Many\\f" + std::to_wstring(i) + L".txt", text);
        Click(Tile(40, 40));                   // back up files
        Click(Tile(40, 40));                   // on this computer
        Click(kNext);
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
        Type(On(8 + 16, 8 + 38, 400, 21), zip);
        Click(On(429, 383, 110, 22), false);   // back up
        cancel = kvn_.WaitForControl(program_.Caption(L"btnCancel").c_str());
        ASSERT_TRUE(cancel) << "no progress window";
    }

    ProgramFolder program_;
    kvtest::ScratchDir data_{L"data"};
    KvnProcess kvn_{program_.path()};
};

} // namespace

TEST_F(KvnTools, SplitIntoThreeVolumesAndCombineBack) {
    const std::string bytes = Pattern(3000);
    const std::wstring source = data_.write(L"movie.avi", bytes);
    const std::wstring out = data_.mkdir(L"Out");
    Start();
    Click(Tile(292, 166));   // advanced features
    Click(Tile(40, 150));    // split and combine
    Click(Tile(40, 40));     // split a file
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::SplitFiles));
    Type(On(16, 32, 420, 21), source);
    Type(On(16, 84, 150, 21), L"1100");
    Type(On(16, 136, 420, 21), out);
    ClickForNotice(On(429, 383, 110, 22));
    std::vector<std::wstring> volumes;
    ASSERT_TRUE(kv::ListFilesByMask(out, L"movie.*", volumes));
    // Three volumes and the set's checksum file beside the first.
    EXPECT_EQ(volumes.size(), 4u);
    ASSERT_TRUE(kvtest::PathExists(out + L"\\movie.spl"));
    EXPECT_TRUE(kvtest::PathExists(out + L"\\movie.spl.sha256"));

    ASSERT_TRUE(::DeleteFileW(source.c_str()));
    Click(kBack);
    Click(Tile(292, 40));    // combine
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::UnsplitFiles));
    Click(On(16, 30 + 24, 200, 16));   // the one recorded set
    ClickForNotice(On(429, 383, 110, 22));
    ASSERT_TRUE(kvtest::PathExists(source));
    EXPECT_TRUE(kvtest::ReadFileBytes(source) == bytes) << "combined file differs";
}

TEST_F(KvnTools, BackUpAFolderAndRestoreItAfterItWasDeleted) {
    const std::wstring docs = data_.mkdir(L"Docs");
    const std::wstring a = data_.write(L"Docs\\a.txt", "alpha");
    const std::string big = Pattern(200000);
    const std::wstring b = data_.write(L"Docs\\Sub\\b.bin", big);
    const std::wstring zip = data_.mkdir(L"Store") + L"\\docs.zip";
    Start();
    Click(Tile(40, 166));                  // back up your data
    Click(Tile(40, 40));                   // back up files
    Click(Tile(40, 40));                   // on this computer
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupSelectFiles));
    Click(On(429, 383, 110, 22), false);   // add folder
    ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs));
    Click(kNext);
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
    Type(On(8 + 16, 8 + 38, 400, 21), zip);
    ClickForNotice(On(429, 383, 110, 22));
    ASSERT_TRUE(kvtest::PathExists(zip));
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));

    kvtest::RemoveTree(docs + L"\\");
    ASSERT_FALSE(kvtest::PathExists(docs));
    Click(Tile(292, 40));   // restore a backup
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
    Click(On(16, 26 + 24, 200, 16));   // the backup just made
    ClickForNotice(On(429, 131, 110, 22));
    ASSERT_TRUE(kvtest::PathExists(a));
    EXPECT_EQ(kvtest::ReadFileBytes(a), "alpha");
    EXPECT_TRUE(kvtest::ReadFileBytes(b) == big);
}

// Cancel (Escape) while a big backup runs: the archive made before stays
// byte for byte, a notice ends the job, and the page stays as typed.
TEST_F(KvnTools, CancelDuringABigBackupKeepsTheEarlierArchive) {
    const std::wstring zip = data_.mkdir(L"Store") + L"\\docs.zip";
    std::string before;
    HWND cancel = nullptr;
    // Many files: the backup takes long enough to be cancelled.
    ASSERT_NO_FATAL_FAILURE(StartBigBackupOverAnEarlierOne(zip, 6000, before, cancel));
    // Escape on the progress window, as its Cancel button.
    ::PostMessageW(cancel, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(cancel, WM_KEYUP, VK_ESCAPE, 0);
    // The notice (its text is drawn, not a window's): a finished backup would
    // have changed the archive.
    HWND notice = kvn_.WaitWindowTitled(kTitle);
    ASSERT_TRUE(notice);
    ::PostMessageW(notice, WM_CLOSE, 0, 0);
    for (int i = 0; i < 500 && ::IsWindow(notice); ++i) ::Sleep(20);
    EXPECT_TRUE(kvtest::ReadFileBytes(zip) == before) << "the earlier archive changed";
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
}

// Cancel while the archive is written (its temporary file is there): the
// job ends with the cancelled notice, the archive made before stays byte for
// byte, and the restore page lists only that one.
TEST_F(KvnTools, CancelWhileTheArchiveIsWrittenKeepsTheEarlierArchive) {
    const std::wstring store = data_.mkdir(L"Store");
    const std::wstring zip = store + L"\\docs.zip";
    std::string before;
    HWND cancel = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartBigBackupOverAnEarlierOne(zip, 12000, before, cancel));
    // The archive is being written once its temporary file is there.
    const auto writing = [&] {
        WIN32_FIND_DATAW fd;
        kv::FindHandle find(::FindFirstFileW((store + L"\\docs.zip.*").c_str(), &fd));
        if (!find) return false;
        do {
            if (std::wstring(fd.cFileName) != L"docs.zip") return true;
        } while (::FindNextFileW(find.get(), &fd));
        return false;
    };
    ASSERT_TRUE(WaitUntil(writing, 120000)) << "the archive was not written";
    ClickControl(cancel, false);
    ASSERT_TRUE(kvn_.WaitWindowTitled(kTitle));
    EXPECT_EQ(kvn_.MessageText(), program_.Message(L"sBackupCancelled"));
    EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
    ::PostMessageW(kvn_.WaitWindowTitled(kTitle), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return kvn_.MessageSign() == 0; }, 10000));
    EXPECT_TRUE(kvtest::ReadFileBytes(zip) == before) << "the earlier archive changed";
    EXPECT_FALSE(writing()) << "the unfinished archive stayed";
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));

    for (int i = 0; i < 3 && kvn_.Page() != kvn::PageIndex(TPage::BackupRestore); ++i) Click(kBack);
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));
    Click(Tile(292, 40));   // restore a backup
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
    const POINT list = On(16, 26, 523, 100);
    const auto rows = kvn_.ListRows(kvn_.WindowAt(list.x, list.y), 2);
    ASSERT_EQ(rows.size(), 1u) << "the cancelled backup is listed";
    EXPECT_EQ(rows[0][1], zip);
}

// Next with nothing to back up says why and stays; an FTP backup that could
// not be sent stays on its page with everything typed.
TEST_F(KvnTools, FtpBackupThatWasNotSentKeepsItsPageAndFields) {
    const std::wstring docs = data_.mkdir(L"Docs");
    data_.write(L"Docs\\a.txt", "alpha");
    const POINT host = On(8 + 120, 8 + 36, 190, 21), port = On(8 + 362, 8 + 36, 60, 21);
    const POINT backUp = On(429, 383, 110, 22);
    Start();
    Click(Tile(40, 166));   // back up your data
    Click(Tile(40, 40));    // back up files
    Click(Tile(292, 40));   // to an FTP server
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupSelectFiles));
    Click(kNext, false);    // nothing chosen
    ASSERT_TRUE(kvn_.WaitWindowTitled(kTitle)) << "Next said nothing";
    EXPECT_EQ(kvn_.MessageText(), program_.Message(L"sBackupNothingToPack"));
    EXPECT_EQ(kvn_.MessageSign(), 3) << "a warning";
    ::PostMessageW(kvn_.WaitWindowTitled(kTitle), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return kvn_.MessageSign() == 0; }, 10000));
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupSelectFiles));

    Click(On(429, 383, 110, 22), false);   // add folder
    ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs));
    Click(kNext);
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
    Type(host, L"127.0.0.1");
    Type(port, L"1");       // nothing listens there: the connection is refused
    ClickForNotice(backUp);
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
    EXPECT_EQ(EditText(kvn_.WindowAt(host.x, host.y)), L"127.0.0.1");
    EXPECT_EQ(EditText(kvn_.WindowAt(port.x, port.y)), L"1");
}

// OK in the saved-connections dialog with no row chosen says so and keeps
// the dialog; a chosen row fills the page's fields.
TEST(KvnFtpConnections, OkWithoutAChosenRowSaysSoAndKeepsTheDialog) {
    ProgramFolder program;
    kvtest::ScratchDir data(L"data");
    const std::wstring docs = data.mkdir(L"Docs");
    data.write(L"Docs\\a.txt", "alpha");
    {
        kvn::UserLists lists;
        ASSERT_TRUE(lists.Open(program / L"Data", data.mkdir(L"Recycled")).lists.opened);
        ASSERT_TRUE(kvn::ftp::SaveConnection(
            lists.FTPConnections, {L"Office", L"ftp.example.org", L"2121", L"/backups", L"anna", L"secret"}));
    }
    KvnProcess kvn(program.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    auto click = [&](POINT p, bool wait = true) { kvn.ClickAt(p.x, p.y, wait); };
    click(Tile(40, 166));   // back up your data
    click(Tile(40, 40));    // back up files
    click(Tile(292, 40));   // to an FTP server
    click(On(429, 383, 110, 22), false);   // add folder
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(docs));
    click(kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::BackupOptions));
    click(On(8 + 318, 8 + 7, 94, 22), false);   // Load...: the saved connections
    HWND dialog = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(dialog) << "no saved-connections dialog";
    HWND ok = ButtonOf(dialog, program.Caption(L"btnOk"));
    ASSERT_TRUE(ok);

    ClickControl(ok, false);
    HWND notice = kvn.WaitWindowTitled(kTitle);
    ASSERT_TRUE(notice) << "OK without a row said nothing";
    EXPECT_EQ(kvn.MessageSign(), 3) << "a warning";
    EXPECT_EQ(kvn.MessageText(), L"Choose a saved connection in the list first, or press Cancel.");
    ::PostMessageW(notice, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(notice); }));
    EXPECT_TRUE(::IsWindowVisible(dialog)) << "the dialog stays";

    HWND list = FindVisibleChild(dialog, L"SysListView32");
    ASSERT_TRUE(list);
    kvn.ClickRow(list, 0);
    ClickControl(ok, false);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }));
    const POINT host = On(8 + 120, 8 + 36, 190, 21);
    EXPECT_EQ(EditText(kvn.WindowAt(host.x, host.y)), L"ftp.example.org");
}

// An archive name the backup refuses keeps the options page and the text as
// typed, says which rule the name breaks and writes nothing; a name whose
// folders are missing gets them made, as the split page does.
TEST_F(KvnTools, ARefusedArchiveNameKeepsThePageAndTheTypedText) {
    const std::wstring docs = data_.mkdir(L"Docs");
    data_.write(L"Docs\\a.txt", "alpha");
    const std::wstring bk = data_.mkdir(L"bk");
    const POINT name = On(8 + 16, 8 + 38, 400, 21), backUp = On(429, 383, 110, 22);
    // The box breaks a long line where it likes: compared without blanks and breaks.
    auto squeezed = [](std::wstring text) {
        std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n'; });
        return text;
    };
    Start();
    Click(Tile(40, 166));                  // back up your data
    Click(Tile(40, 40));                   // back up files
    Click(Tile(40, 40));                   // on this computer
    Click(On(429, 383, 110, 22), false);   // add folder
    ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs));
    Click(kNext);
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));

    const std::wstring made = data_ / L"nodir\\deeper\\x.zip";
    struct Case {
        std::wstring typed;
        std::wstring text;
        int sign;   // 2 information, 3 exclamation
    } cases[] = {
        {bk + L"\\a:b.zip", kv::FormatMsg(program_.Message(L"sPathStream"), {bk + L"\\a:b.zip"}), 3},
        {L"rel.zip", kv::FormatMsg(program_.Message(L"sPathNotFull"), {L"rel.zip"}), 3},
        {bk + L"\\x.zip.", kv::FormatMsg(program_.Message(L"sPathEndsWithDot"), {bk + L"\\x.zip.", L"x.zip."}), 3},
        {docs + L"\\inside.zip",
         kv::FormatMsg(program_.Message(L"sArchiveInsideSource"), {docs + L"\\inside.zip", docs}), 3},
        {made, program_.Message(L"BackupOK") + made, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::WideToUtf8(c.typed));
        Type(name, c.typed);
        Click(backUp, false);
        HWND notice = kvn_.WaitWindowTitled(kTitle);
        ASSERT_TRUE(notice) << "no notice came";
        const std::wstring shown = squeezed(kvn_.MessageText());
        const int sign = kvn_.MessageSign();
        ::PostMessageW(notice, WM_CLOSE, 0, 0);
        for (int i = 0; i < 500 && ::IsWindow(notice); ++i) ::Sleep(20);
        // The first 255 characters of the box's text come back.
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(squeezed(c.text).starts_with(shown)) << kv::WideToUtf8(shown);
        EXPECT_EQ(sign, c.sign);
        if (c.sign == 2) break;
        EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
        EXPECT_EQ(EditText(kvn_.WindowAt(name.x, name.y)), c.typed);
    }
    EXPECT_TRUE(kvtest::PathExists(made));
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));
    // Nothing of the refused names reached the disk.
    std::vector<std::wstring> left;
    kv::ListFilesByMask(bk, L"*", left);
    std::erase_if(left, [](const std::wstring& n) { return n == L"." || n == L".."; });
    EXPECT_TRUE(left.empty()) << kv::WideToUtf8(left.front());
    EXPECT_FALSE(kvtest::PathExists(docs + L"\\inside.zip"));
}
