// The result actions in the real kvn.exe, driven by clicks: a junk scan, a
// few findings ticked, then deleted or moved into the recovery store; a file
// moved aside restored from the "RecoveryFiles" page; the selected finding
// zipped or backed up; the activity report offered when the window closes,
// and the end of the session during and after such work.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/Navigation.h"
#include "logic/Settings.h"
#include "support/ProgramWindows.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr POINT kRestoreDeletedIcon{17 + 27, 431 + 27};   // the quick-navigation strip's fifth icon

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(h) << kv::WideToUtf8(path);
    DWORD n = 0;
    ASSERT_TRUE(::WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr));
}

// An edit's text (asked of the window: another process cannot read it).
std::wstring EditText(HWND edit) {
    std::wstring text(static_cast<size_t>(::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        ::SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// A button of a window by its caption (the edits' long texts are not read).
HWND ButtonOf(HWND window, const std::wstring& caption) {
    struct TFind {
        const std::wstring& caption;
        HWND found = nullptr;
    } find{caption};
    ::EnumChildWindows(window, [](HWND h, LPARAM lp) -> BOOL {
        auto& f = *reinterpret_cast<TFind*>(lp);
        wchar_t cls[64] = {}, text[128] = {};
        ::GetClassNameW(h, cls, 64);
        if (::lstrcmpiW(cls, L"Edit") == 0 || !::IsWindowVisible(h)) return TRUE;
        ::GetWindowTextW(h, text, 128);
        if (f.caption != text) return TRUE;
        f.found = h;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitFor(const std::function<bool()>& done, int tries = 500) {
    for (int i = 0; i < tries; ++i) {
        if (done()) return true;
        ::Sleep(20);
    }
    return done();
}

class KvnResults : public ::testing::Test {
protected:
    void Answer(const KvnProcess& kvn, bool yes) { kvntest::Answer(kvn, program_, yes); }
    void Clean(const KvnProcess& kvn, int way) { kvntest::Clean(kvn, program_, way); }

    LRESULT Rows(const KvnProcess& kvn) { return kvn.Query(kvn::TStateQuery::ResultRows); }
    // The program started, junk scanned, these findings ticked and deleted.
    void DeleteFindings(KvnProcess& kvn, const std::vector<std::wstring>& paths) {
        ASSERT_TRUE(kvn.WaitMainWindow());
        ScanJunk(kvn);
        const LRESULT before = Rows(kvn);
        Tick(kvn, paths);
        Clean(kvn, 1);
        const LRESULT after = before - static_cast<LRESULT>(paths.size());
        ASSERT_TRUE(WaitFor([&] { return Rows(kvn) == after; })) << Rows(kvn) << " rows of " << before;
    }

    // Selects the finding's row and picks the list menu's item that many
    // steps down (the first step lights the first item; separators are
    // skipped).
    void PickFromListMenu(const KvnProcess& kvn, const std::wstring& path, int downs) {
        HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
        ASSERT_TRUE(list);
        const auto rows = kvn.ListRows(list, 2);
        int row = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (kv::SameText(kv::IncludeBackslash(rows[i][1]) + rows[i][0], path)) row = static_cast<int>(i);
        ASSERT_GE(row, 0) << kv::WideToAnsi(path);
        kvn.ClickRow(list, row);
        ::PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
        HWND menu = kvn.FindOtherWindow(20000, L"#32768");
        ASSERT_TRUE(menu) << "no menu";
        for (int i = 0; i < downs; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    }
    // Names the archive in the file box on screen.
    void NameArchive(const KvnProcess& kvn, const std::wstring& zipPath) {
        HWND box = kvn.WaitWindowTitled(program_.Caption(L"ZipOpenDialog"));
        ASSERT_TRUE(box) << "no file box";
        HWND name = FindVisibleChild(box, L"Edit");
        ASSERT_TRUE(name);
        ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(zipPath.c_str()));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
    }
    void ArchiveFinding(const KvnProcess& kvn, const std::wstring& path, int downs, const std::wstring& zipPath) {
        PickFromListMenu(kvn, path, downs);
        NameArchive(kvn, zipPath);
    }
    // The notice on screen, closed; false when none came.
    bool CloseNotice(const KvnProcess& kvn) {
        HWND notice = kvn.WaitWindowTitled(program_.Caption(L"Application"), 20000);
        if (!notice) return false;
        ::PostMessageW(notice, WM_CLOSE, 0, 0);
        return WaitFor([&] { return !::IsWindow(notice); });
    }

    ProgramFolder program_;
    kvtest::ScratchDir tree_{L"tree"};
};

} // namespace

TEST_F(KvnResults, TickedFindingsAreDeletedAndTheCloseOffersTheReport) {
    const std::wstring root = tree_.path();
    ASSERT_TRUE(::CreateDirectoryW((root + L"sub").c_str(), nullptr));
    const std::vector<std::wstring> junk = {root + L"a.tmp", root + L"sub\\b.tmp", root + L"c.tmp"};
    for (const std::wstring& path : junk) WriteBytes(path, std::string(1000, 'j'));
    WriteBytes(root + L"kept.tmp", "not ticked");

    KvnProcess kvn(program_.path());
    ASSERT_NO_FATAL_FAILURE(DeleteFindings(kvn, junk));
    for (const std::wstring& path : junk) EXPECT_FALSE(Exists(path)) << kv::WideToAnsi(path);
    EXPECT_TRUE(Exists(root + L"kept.tmp"));

    // The close asks about the report; Yes shows the viewer with its text.
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    Answer(kvn, true);
    HWND save = kvn.WaitForControl(program_.Caption(L"btnSave").c_str());
    ASSERT_TRUE(save) << "no report viewer";
    HWND viewer = ::GetAncestor(save, GA_ROOT);
    HWND text = FindVisibleChild(viewer, L"Edit");
    ASSERT_TRUE(text) << "no text rendering";
    const std::wstring shown = EditText(text);
    EXPECT_NE(shown.find(L"3"), std::wstring::npos) << kv::WideToAnsi(shown);
    const std::string report = kvtest::ReadFileBytes(program_ / L"Temp\\Report.htm");
    EXPECT_NE(report.find("<html"), std::string::npos);
    EXPECT_EQ(report.find("%s"), std::string::npos) << "every place filled";
    HWND close = ButtonOf(viewer, program_.Message(L"sClose"));
    ASSERT_TRUE(close);
    ClickControl(close, false);
    ASSERT_EQ(kvn.WaitExit(), 0u);
    const kvn::TStatisticsTotals totals = kvn::ReadStatisticsTotals(program_ / L"kv.ini");
    EXPECT_EQ(totals.items[0], 3);
    EXPECT_EQ(totals.bytes[0], 3000);
}

TEST_F(KvnResults, MovedAsideFilesComeBackFromTheRecoveryPage) {
    const std::wstring root = tree_.path();
    ASSERT_TRUE(::CreateDirectoryW((root + L"gone").c_str(), nullptr));
    const std::wstring first = root + L"first.tmp", second = root + L"gone\\second.tmp";
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 256);
    WriteBytes(first, bytes);
    WriteBytes(second, "second " + bytes);

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    const LRESULT before = Rows(kvn);
    Tick(kvn, {first, second});
    Clean(kvn, 0);
    ASSERT_TRUE(WaitFor([&] { return Rows(kvn) == before - 2; })) << Rows(kvn) << " rows of " << before;
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
    ASSERT_TRUE(::RemoveDirectoryW((root + L"gone").c_str()));   // the folder is made again

    kvn.ClickAt(kRestoreDeletedIcon.x, kRestoreDeletedIcon.y);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::RecoveryFiles));
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    const auto rows = kvn.ListRows(list, 1);
    int ours = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (kv::SameText(rows[i][0], first) || kv::SameText(rows[i][0], second)) {
            kvn.ClickRowCheckBox(list, static_cast<int>(i));
            ++ours;
        }
    ASSERT_EQ(ours, 2) << "both files listed under their day";
    Press(kvn, program_.Caption(L"btnRecoveryFiles"));
    Answer(kvn, true);
    ASSERT_TRUE(WaitFor([&] { return Exists(first) && Exists(second); }));
    EXPECT_EQ(kvtest::ReadFileBytes(first), bytes);
    EXPECT_EQ(kvtest::ReadFileBytes(second), "second " + bytes);
    EXPECT_TRUE(WaitFor([&] { return kvn.ListRows(list, 1).size() == rows.size() - 2; }));

    // Nothing was counted (moves into the store are not removals): the close
    // asks nothing.
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

std::set<std::string> EntryNames(const std::wstring& zipPath) {
    std::set<std::string> names;
    int err = 0;
    zip_t* za = zip_open(kv::WideToUtf8(zipPath).c_str(), ZIP_RDONLY, &err);
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.insert(zip_get_name(za, i, 0));
    zip_close(za);
    return names;
}

// The list menu's zip and backup of the selected finding: the zip holds the
// bare name and says nothing, the backup holds the path list and says it is
// done, a file that is not a ZIP is left alone with a warning, the row stays.
TEST_F(KvnResults, SelectedFindingIsZippedOrBackedUp) {
    const std::wstring root = tree_.path();
    const std::wstring file = root + L"keep.tmp";
    WriteBytes(file, std::string(3000, 'z'));
    WriteBytes(root + L"other.zip", "not a zip");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    const LRESULT before = Rows(kvn);

    ArchiveFinding(kvn, file, 4, root + L"one.zip");
    ASSERT_TRUE(WaitFor([&] { return Exists(root + L"one.zip"); }));
    EXPECT_EQ(EntryNames(root + L"one.zip"), std::set<std::string>{"keep.tmp"});

    ArchiveFinding(kvn, file, 5, root + L"backup.zip");
    EXPECT_TRUE(CloseNotice(kvn)) << "no notice after the backup";
    const std::set<std::string> names = EntryNames(root + L"backup.zip");
    EXPECT_EQ(names.count("~backupfilelist.tmp"), 1u);
    EXPECT_EQ(names.size(), 2u);

    ArchiveFinding(kvn, file, 4, root + L"other.zip");
    EXPECT_TRUE(CloseNotice(kvn)) << "a failed zip is not silent";
    EXPECT_EQ(kvtest::ReadFileBytes(root + L"other.zip"), "not a zip");

    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(Rows(kvn), before);
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// The ticked findings packed under their bare names (two of one name are
// refused and nothing is written), then handed to the backup pages: the
// options page comes at once and the archive holds the ticked files with
// their path list; back on the result page every row is still there.
TEST_F(KvnResults, TickedFindingsArePackedOrBackedUp) {
    const std::wstring root = tree_.path();
    ASSERT_TRUE(::CreateDirectoryW((root + L"sub").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((root + L"twin").c_str(), nullptr));
    const std::wstring a = root + L"a.tmp", b = root + L"sub\\b.tmp", twin = root + L"twin\\a.tmp";
    WriteBytes(a, std::string(2000, 'a'));
    WriteBytes(b, std::string(2000, 'b'));
    WriteBytes(twin, "twin");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    const LRESULT before = Rows(kvn);
    Tick(kvn, {a, b});
    Press(kvn, program_.Caption(L"btnScanResultsPack"), false);
    NameArchive(kvn, root + L"pack.zip");
    EXPECT_TRUE(CloseNotice(kvn)) << "no notice after the pack";
    EXPECT_EQ(EntryNames(root + L"pack.zip"), (std::set<std::string>{"a.tmp", "b.tmp"}));

    Tick(kvn, {twin});
    Press(kvn, program_.Caption(L"btnScanResultsPack"), false);
    NameArchive(kvn, root + L"twins.zip");
    EXPECT_TRUE(CloseNotice(kvn)) << "a refused pack is not silent";
    EXPECT_FALSE(Exists(root + L"twins.zip"));
    Tick(kvn, {twin});   // unticked again

    Press(kvn, program_.Caption(L"btnScanResultsBackup"));
    ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::Backup), 20000));
    kvn.ClickAt(Tile(40, 40).x, Tile(40, 40).y);   // on this computer
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::BackupOptions));
    const POINT name{kPageOrigin.x + 8 + 16 + 200, kPageOrigin.y + 8 + 38 + 10};
    HWND edit = kvn.WindowAt(name.x, name.y);
    ASSERT_TRUE(edit);
    EXPECT_EQ(EditText(edit), kvn::backup::DrivePart(a) + L"\\a.zip") << "named after the first ticked finding";
    kvn.TypeAt(name.x, name.y, root + L"ticked.zip");
    Press(kvn, program_.Caption(L"btnBackup"), false);
    EXPECT_TRUE(CloseNotice(kvn)) << "no notice after the backup";
    const std::set<std::string> names = EntryNames(root + L"ticked.zip");
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.count("~backupfilelist.tmp"), 1u);
    EXPECT_EQ(names.count(kv::WideToUtf8(kvn::backup::StoredName(twin))), 0u);
    ASSERT_TRUE(WaitFor([&] { return kvn.Page() == kvn::PageIndex(TPage::ScanResults); }));
    EXPECT_EQ(Rows(kvn), before);
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// The list menu's move: the organize window's folder takes the file and its
// row goes; the other findings stay.
TEST_F(KvnResults, SelectedFindingMovesIntoAFolderOfTheOrganizeList) {
    const std::wstring root = tree_.path();
    const std::wstring sorted = root + L"sorted";
    ASSERT_TRUE(::CreateDirectoryW(sorted.c_str(), nullptr));
    const std::wstring file = root + L"move.tmp";
    WriteBytes(file, "moved");
    WriteBytes(root + L"stay.tmp", "stays");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    const LRESULT before = Rows(kvn);
    PickFromListMenu(kvn, file, 6);
    Press(kvn, program_.Caption(L"btnAdd"), false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(sorted));
    Press(kvn, program_.Caption(L"btnOK"), false);
    ASSERT_TRUE(WaitFor([&] { return Rows(kvn) == before - 1; })) << Rows(kvn) << " rows of " << before;
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(kvtest::ReadFileBytes(sorted + L"\\move.tmp"), "moved");
    EXPECT_TRUE(Exists(root + L"stay.tmp"));
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// Pictures for review (scripts/screenshots.sh): the result page with
// findings, the recovery page with rows, the report viewer's text, and the
// report with its pictures copied beside the pictures for a real browser.
TEST_F(KvnResults, DISABLED_Screenshots) {
    const std::wstring root = tree_.path();
    const std::vector<std::wstring> junk = {root + L"setup.tmp", root + L"old draft.old", root + L"crash.dmp",
                                            root + L"~report.doc"};
    for (const std::wstring& path : junk) WriteBytes(path, std::string(2048, 'j'));
    const std::vector<std::wstring> aside = {root + L"notes.tmp", root + L"cache.tmp"};
    for (const std::wstring& path : aside) WriteBytes(path, std::string(4096, 'n'));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    Tick(kvn, aside);
    Clean(kvn, 0);
    ASSERT_TRUE(WaitFor([&] { return !Exists(aside[0]) && !Exists(aside[1]); }));
    Tick(kvn, {junk[0], junk[1]});
    ::Sleep(500);
    kvtest::SaveWindowPicture(kvn.MainWindow(), L"results-page");
    Clean(kvn, 1);
    ASSERT_TRUE(WaitFor([&] { return !Exists(junk[0]) && !Exists(junk[1]); }));

    kvn.ClickAt(kRestoreDeletedIcon.x, kRestoreDeletedIcon.y);
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    const auto rows = kvn.ListRows(list, 1);
    for (size_t i = 0; i < rows.size(); ++i)
        if (kv::SameText(rows[i][0], aside[0])) kvn.ClickRowCheckBox(list, static_cast<int>(i));
    ::Sleep(500);
    kvtest::SaveWindowPicture(kvn.MainWindow(), L"recovery-page");

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    Answer(kvn, true);
    HWND save = kvn.WaitForControl(program_.Caption(L"btnSave").c_str());
    ASSERT_TRUE(save);
    ::Sleep(800);
    kvtest::SaveWindowPicture(::GetAncestor(save, GA_ROOT), L"report-viewer");
    const std::wstring copy = kvtest::ScreenshotFolder() + L"report\\";
    ::CreateDirectoryW(copy.c_str(), nullptr);
    ::CreateDirectoryW((copy + L"Images").c_str(), nullptr);
    ::CopyFileW((program_ / L"Temp\\Report.htm").c_str(), (copy + L"Report.htm").c_str(), FALSE);
    for (const wchar_t* name : {L"duplicate.jpg", L"list.jpg", L"old.jpg", L"search.jpg", L"tools.jpg", L"junk.jpg"})
        ::CopyFileW((program_ / L"Temp\\Images\\" + name).c_str(), (copy + L"Images\\" + name).c_str(), FALSE);
}

// A stored file whose place is taken again: No keeps the file standing there
// and says so (nothing failed); the stored copy stays listed.
TEST_F(KvnResults, NoToReplacingKeepsTheFileStandingThere) {
    const std::wstring path = tree_.path() + L"taken.tmp";
    WriteBytes(path, "stored copy");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    Tick(kvn, {path});
    Clean(kvn, 0);
    ASSERT_TRUE(WaitFor([&] { return !Exists(path); }));
    WriteBytes(path, "newer file");

    kvn.ClickAt(kRestoreDeletedIcon.x, kRestoreDeletedIcon.y);
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    const int row = ListViewRow(list, path);
    ASSERT_GE(row, 0);
    kvn.ClickRowCheckBox(list, row);
    Press(kvn, program_.Caption(L"btnRecoveryFiles"));
    Answer(kvn, true);
    Answer(kvn, false);   // replace it with the stored copy? No
    ASSERT_TRUE(kvn.WaitWindowTitled(program_.Caption(L"Application"), 20000)) << "no notice";
    const std::wstring text = kvn.MessageText();
    EXPECT_NE(text.find(L"\\taken.tmp\" was kept"), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_EQ(text.find(L"could not be restored"), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_EQ(kvn.MessageSign(), 2) << "information: nothing failed";
    EXPECT_TRUE(CloseNotice(kvn));
    EXPECT_EQ(kvtest::ReadFileBytes(path), "newer file");
    EXPECT_GE(ListViewRow(list, path), 0) << "the stored copy stays listed";
}

// The end of the session refused during a shred: the shred stops after the
// file it is on, and the program ends by itself, asking nothing (no report
// offer), with what it removed counted in kv.ini.
TEST_F(KvnResults, RefusedSessionEndDuringAShredEndsTheProgramAskingNothing) {
    constexpr size_t kSize = 32u << 20;
    const std::vector<std::wstring> big = {tree_.path() + L"big1.tmp", tree_.path() + L"big2.tmp",
                                           tree_.path() + L"big3.tmp"};
    for (const std::wstring& path : big) WriteBytes(path, std::string(kSize, 'b'));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ScanJunk(kvn);
    Tick(kvn, big);
    Clean(kvn, 2);
    ASSERT_TRUE(kvn.FindOtherWindow(20000)) << "no progress window";
    EXPECT_EQ(kvtest::EndSessionOf(kvn.MainWindow()), FALSE) << "refused while the job runs";
    ASSERT_EQ(kvn.WaitExit(120000), 0u) << "the program did not end by itself";
    size_t left = 0;
    for (const std::wstring& path : big) left += Exists(path);
    EXPECT_GE(left, 1u) << "the shred went on to the end";
    const kvn::TStatisticsTotals totals = kvn::ReadStatisticsTotals(program_ / L"kv.ini");
    EXPECT_EQ(totals.items[0], static_cast<long long>(big.size() - left));
    EXPECT_EQ(totals.bytes[0], static_cast<long long>((big.size() - left) * kSize));
    EXPECT_FALSE(Exists(program_ / L"Temp\\Report.htm"));
}

// An allowed end of the session: the run's totals are in kv.ini by the time
// the program has answered, before the system ends it.
TEST_F(KvnResults, AllowedSessionEndLeavesTheRunsTotalsInTheSettings) {
    const std::vector<std::wstring> junk = {tree_.path() + L"a.tmp", tree_.path() + L"b.tmp"};
    for (const std::wstring& path : junk) WriteBytes(path, std::string(1500, 'j'));

    KvnProcess kvn(program_.path());
    ASSERT_NO_FATAL_FAILURE(DeleteFindings(kvn, junk));
    EXPECT_EQ(kvtest::EndSessionOf(kvn.MainWindow()), TRUE);
    ASSERT_NE(kvn.WaitExit(5000), STILL_ACTIVE);
    const kvn::TStatisticsTotals totals = kvn::ReadStatisticsTotals(program_ / L"kv.ini");
    EXPECT_EQ(totals.items[0], 2);
    EXPECT_EQ(totals.bytes[0], 3000);
}
