// The result actions in the real kvn.exe, driven by clicks: a junk scan, a
// few findings ticked, then deleted or moved into the recovery store; a file
// moved aside restored from the "RecoveryFiles" page; old files zipped,
// packed, backed up or organized; the actions each tool's findings offer; the
// statistics page's drive total; the activity report offered when the window
// closes, and the end of the session during and after such work.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KvnDriver.h"
#include "core/DateTime.h"
#include "core/Functions.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"
#include "logic/FileUtils/Shortcuts.h"
#include "logic/Navigation.h"
#include "logic/Results/Organize.h"
#include "logic/Settings.h"
#include "logic/UserLists.h"
#include "support/ProgramWindows.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr POINT kRestoreDeletedIcon{17 + 27, 431 + 27};   // the quick-navigation strip's fifth icon
// The strip's icons of the two areas the file scans lie in.
constexpr POINT kCleanIcon{17 + 27, 175 + 27}, kAdvancedIcon{17 + 27, 367 + 27};

// A file scan as the user starts it: its area, its tile there, whether Next
// shows the options page first, and its title.
struct TScanTool {
    int code;
    bool advanced;   // in "Advanced features", else in "Clean my computer"
    POINT tile;
    bool options;
    const wchar_t* title;
};
constexpr TScanTool kJunk{1, false, Tile(40, 20), true, L"Junk files"};
constexpr TScanTool kLarge{2, false, Tile(292, 20), true, L"Large files"};
constexpr TScanTool kOld{3, false, Tile(40, 114), true, L"Old files"};
constexpr TScanTool kBroken{4, false, Tile(40, 208), false, L"Broken shortcuts"};
constexpr TScanTool kEmpty{5, false, Tile(292, 114), false, L"Empty folders"};
constexpr TScanTool kDuplicates{14, true, Tile(40, 40), true, L"Duplicate files"};

// The message box's pictures.
constexpr LRESULT kInformation = 2, kExclamation = 3, kStop = 4;
constexpr uint64_t kLargeSize = 21ull << 20;   // above the large-file scan's 20 MB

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

// How many pixels of a window's part on screen (client coordinates) match.
int ScreenPixels(HWND window, RECT part, const std::function<bool(int r, int g, int b)>& match) {
    POINT at{part.left, part.top};
    ::ClientToScreen(window, &at);
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (w <= 0 || h <= 0) return 0;
    auto releaseScreen = [](HDC dc) { ::ReleaseDC(nullptr, dc); };
    std::unique_ptr<HDC__, decltype(releaseScreen)> screen(::GetDC(nullptr), releaseScreen);
    std::unique_ptr<HDC__, decltype(&::DeleteDC)> memory(::CreateCompatibleDC(screen.get()), &::DeleteDC);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    auto deleteBitmap = [](HBITMAP b) { ::DeleteObject(b); };
    std::unique_ptr<HBITMAP__, decltype(deleteBitmap)> bmp(
        ::CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0), deleteBitmap);
    if (!memory || !bmp) return 0;
    const HGDIOBJ old = ::SelectObject(memory.get(), bmp.get());
    ::BitBlt(memory.get(), 0, 0, w, h, screen.get(), at.x, at.y, SRCCOPY);
    ::GdiFlush();
    int count = 0;
    const auto* pixel = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < w * h; ++i, pixel += 4)
        if (match(pixel[2], pixel[1], pixel[0])) ++count;
    ::SelectObject(memory.get(), old);
    return count;
}

// A notice's text as one line: the box breaks a long line at a blank, or
// after a backslash.
std::wstring Unwrapped(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') continue;
        if (text[i] == L'\n') {
            if (out.empty() || out.back() != L'\\') out += L' ';
            continue;
        }
        out += text[i];
    }
    return out;
}

RECT ClientRectOf(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Last read and written in 2001: an old file to the old-file scan.
void MakeOld(const std::wstring& path) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h) << kv::WideToUtf8(path);
    const SYSTEMTIME then{2001, 1, 1, 1, 12, 0, 0, 0};
    FILETIME time{};
    ASSERT_TRUE(::SystemTimeToFileTime(&then, &time));
    ASSERT_TRUE(::SetFileTime(h.get(), nullptr, &time, &time));
}

// A file of kLargeSize bytes, made at once.
void MakeLarge(const std::wstring& path) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(h) << kv::WideToUtf8(path);
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(kLargeSize);
    ASSERT_TRUE(::SetFilePointerEx(h.get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(h.get()));
}

// Asks the program about one of its controls by name.
LRESULT Ask(const KvnProcess& kvn, kvn::TStateQuery what, const std::wstring& name) {
    const ATOM atom = ::GlobalAddAtomW(name.c_str());
    const LRESULT answer = kvn.Query(what, atom);
    ::GlobalDeleteAtom(atom);
    return answer;
}
LRESULT Shown(const KvnProcess& kvn, const wchar_t* name) { return Ask(kvn, kvn::TStateQuery::ControlShown, name); }

bool WaitFor(const std::function<bool()>& done, int tries = 500) {
    for (int i = 0; i < tries; ++i) {
        if (done()) return true;
        ::Sleep(20);
    }
    return done();
}

// A message box's text as one line: the box breaks long lines at a blank,
// or after a backslash.
std::wstring OneLine(std::wstring text) {
    for (size_t at; (at = text.find(L"\\\n")) != std::wstring::npos;) text.erase(at + 1, 1);
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

class KvnResults : public ::testing::Test {
protected:

    void Answer(const KvnProcess& kvn, bool yes) { kvntest::Answer(kvn, program_, yes); }

    // Scans with the tool from wherever the window is. The first scan of a
    // test can make the test's tree the only scan path; the scan paths stay
    // for the later scans. The scan runs inside the last click, which is
    // posted when a notice is to follow (it would hold the click).
    void Scan(KvnProcess& kvn, const TScanTool& tool, bool onlyTheTree = false, bool notice = false) {
        // A notice closed a moment ago may still hold the window.
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(kvn.MainWindow()) != FALSE; })) << "the window is held";
        if (kvn.Shown() & kvn::sfQuickNav) {
            const POINT area = tool.advanced ? kAdvancedIcon : kCleanIcon;
            kvn.ClickAt(area.x, area.y);
        } else {
            const POINT area = tool.advanced ? Tile(292, 166) : Tile(40, 56);
            kvn.ClickAt(area.x, area.y);
        }
        kvn.ClickAt(tool.tile.x, tool.tile.y);
        ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::Drives));
        if (onlyTheTree) {
            Press(kvn, program_.Caption(L"btnClearAllPaths"), true);
            Press(kvn, program_.Caption(L"btnAddScanDrive"));
            ASSERT_TRUE(kvn.ChooseInFolderBrowser(kv::ExcludeTrailingBackslash(tree_.path())));
        }
        if (tool.options) {
            kvn.ClickAt(kNext.x, kNext.y);
            ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanOptions));
        }
        kvn.ClickAt(kNext.x, kNext.y, !notice);
        ASSERT_TRUE(kvn.WaitForPage(kvn::PageIndex(TPage::ScanResults), 60000));
        ASSERT_EQ(kvn.ScanMode(), tool.code);
    }

    // The message box on screen, read and closed; no picture when none came.
    struct TShownNotice {
        LRESULT icon = 0;
        std::wstring text;
    };
    TShownNotice TakeNotice(const KvnProcess& kvn) {
        TShownNotice notice;
        if (!WaitFor([&] { return kvn.Query(kvn::TStateQuery::MessageIcon) > 0; })) return notice;
        notice.icon = kvn.MessageSign();
        notice.text = kvn.MessageText();
        EXPECT_TRUE(CloseNotice(kvn));
        return notice;
    }

    void Clean(const KvnProcess& kvn, int way) { kvntest::Clean(kvn, program_, way); }

    LRESULT Rows(const KvnProcess& kvn) { return kvn.Query(kvn::TStateQuery::ResultRows); }
    // The program started, junk scanned, these findings ticked and deleted.
    void DeleteFindings(KvnProcess& kvn, const std::vector<std::wstring>& paths) {
        ASSERT_TRUE(kvn.WaitMainWindow());
        Scan(kvn, kJunk, true);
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
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::FixedPitchFont, reinterpret_cast<LPARAM>(text)), 1)
        << "the columns line up in a fixed-pitch face the system has";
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

// The viewer's "Save a copy": a copy that cannot be made is told with the
// reason (the report file went away under it) and the viewer stays; a
// copy made is told with its folder before the viewer and the program close.
TEST_F(KvnResults, SavingTheReportSaysWhereTheCopyIsOrWhyItIsNot) {
    const std::wstring junk = tree_.path() + L"a.tmp";
    WriteBytes(junk, std::string(1000, 'j'));
    kvtest::ScratchDir copies(L"copies");
    const std::wstring target = kv::ExcludeTrailingBackslash(copies.path());

    KvnProcess kvn(program_.path());
    ASSERT_NO_FATAL_FAILURE(DeleteFindings(kvn, {junk}));
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    Answer(kvn, true);
    HWND save = kvn.WaitForControl(program_.Caption(L"btnSave").c_str());
    ASSERT_TRUE(save) << "no report viewer";
    HWND viewer = ::GetAncestor(save, GA_ROOT);
    const std::wstring report = program_ / L"Temp\\Report.htm";
    const std::string bytes = kvtest::ReadFileBytes(report);
    ASSERT_FALSE(bytes.empty());

    ASSERT_TRUE(::DeleteFileW(report.c_str()));
    ClickControl(save, false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(target));
    TShownNotice failed = TakeNotice(kvn);
    failed.text = Unwrapped(failed.text);
    EXPECT_EQ(failed.icon, kStop) << kv::WideToUtf8(failed.text);
    EXPECT_EQ(failed.text.rfind(L"The report could not be saved in \"" + target + L"\" (", 0), 0u)
        << kv::WideToUtf8(failed.text);
    EXPECT_NE(failed.text.find(L"system error 2)"), std::wstring::npos) << "the reason: " << kv::WideToUtf8(failed.text);
    EXPECT_TRUE(::IsWindowVisible(viewer)) << "the viewer stays for another try";

    WriteBytes(report, bytes);
    ClickControl(save, false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(target));
    TShownNotice saved = TakeNotice(kvn);
    saved.text = Unwrapped(saved.text);
    EXPECT_EQ(saved.icon, kInformation) << kv::WideToUtf8(saved.text);
    const std::wstring lead = L"A copy of the report was saved in \"" + target + L"\\KVN_Report-";
    ASSERT_EQ(saved.text.rfind(lead, 0), 0u) << kv::WideToUtf8(saved.text);
    const size_t end = saved.text.find(L'"', lead.size());
    ASSERT_NE(end, std::wstring::npos) << kv::WideToUtf8(saved.text);
    const size_t name = lead.size() - std::wstring_view(L"KVN_Report-").size();
    const std::wstring copy = saved.text.substr(name, end - name);
    EXPECT_EQ(kvtest::ReadFileBytes(target + L"\\" + copy + L"\\report.htm"), bytes) << kv::WideToUtf8(copy);
    EXPECT_EQ(kvn.WaitExit(), 0u) << "the viewer and the program close after the notice";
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
    Scan(kvn, kJunk, true);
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

// The list menu's zip and backup of the selected finding (an old file): the
// zip holds the bare name and says nothing, the backup holds the path list
// and says it is done, a file that is not a ZIP is left alone with the
// error's sign; the row stays.
TEST_F(KvnResults, SelectedFindingIsZippedOrBackedUp) {
    const std::wstring root = tree_.path();
    const std::wstring file = root + L"keep.txt";
    WriteBytes(file, std::string(3000, 'z'));
    MakeOld(file);
    WriteBytes(root + L"other.zip", "not a zip");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kOld, true);
    const LRESULT before = Rows(kvn);

    ArchiveFinding(kvn, file, 4, root + L"one.zip");
    ASSERT_TRUE(WaitFor([&] { return Exists(root + L"one.zip"); }));
    EXPECT_EQ(EntryNames(root + L"one.zip"), std::set<std::string>{"keep.txt"});

    ArchiveFinding(kvn, file, 5, root + L"backup.zip");
    const TShownNotice done = TakeNotice(kvn);
    EXPECT_EQ(done.icon, kInformation) << "no notice of the backup made";
    EXPECT_EQ(done.text, L"The archive was created.\n" + root + L"backup.zip");
    const std::set<std::string> names = EntryNames(root + L"backup.zip");
    EXPECT_EQ(names.count("~backupfilelist.tmp"), 1u);
    EXPECT_EQ(names.size(), 2u);

    ArchiveFinding(kvn, file, 4, root + L"other.zip");
    TShownNotice failed = TakeNotice(kvn);
    failed.text = Unwrapped(failed.text);
    EXPECT_EQ(failed.icon, kStop) << "a failed zip is not silent";
    EXPECT_EQ(failed.text.rfind(L"The archive could not be created.", 0), 0u) << kv::WideToAnsi(failed.text);
    EXPECT_EQ(kvtest::ReadFileBytes(root + L"other.zip"), "not a zip");

    // An archive named as the finding itself is refused before any work.
    ArchiveFinding(kvn, file, 4, file);
    TShownNotice itself = TakeNotice(kvn);
    EXPECT_EQ(itself.icon, kExclamation);
    std::replace(itself.text.begin(), itself.text.end(), L'\n', L' ');   // the box breaks a long line
    EXPECT_EQ(itself.text, L"The archive " + file + L" is one of the files being packed. Choose another name.");
    EXPECT_EQ(kvtest::ReadFileBytes(file), std::string(3000, 'z'));

    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(Rows(kvn), before);
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// With nothing ticked the page's actions for the ticked findings say so.
// The ticked old files packed under their bare names (two of one name are
// refused and nothing is written), then handed to the backup pages: the
// options page comes at once and the archive holds the ticked files with
// their path list; back on the result page every row is still there, under
// the title of the tool that found them.
TEST_F(KvnResults, TickedFindingsArePackedOrBackedUp) {
    const std::wstring root = tree_.path();
    ASSERT_TRUE(::CreateDirectoryW((root + L"sub").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((root + L"twin").c_str(), nullptr));
    const std::wstring a = root + L"a.txt", b = root + L"sub\\b.txt", twin = root + L"twin\\a.txt";
    WriteBytes(a, std::string(2000, 'a'));
    WriteBytes(b, std::string(2000, 'b'));
    WriteBytes(twin, "twin");
    for (const std::wstring& path : {a, b, twin}) MakeOld(path);

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kOld, true);
    const LRESULT before = Rows(kvn);
    for (const wchar_t* action :
         {L"btnScanResultsPack", L"btnScanResultsBackup", L"btnScanResultsOrganize", L"btnScanResultsCleanAll"}) {
        Press(kvn, program_.Caption(action), false);
        const TShownNotice none = TakeNotice(kvn);
        EXPECT_EQ(none.icon, kExclamation) << kv::WideToAnsi(action);
        EXPECT_EQ(none.text, L"No item is ticked.") << kv::WideToAnsi(action);
    }
    EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanResults));

    Tick(kvn, {a, b});
    Press(kvn, program_.Caption(L"btnScanResultsPack"), false);
    NameArchive(kvn, root + L"pack.zip");
    EXPECT_EQ(TakeNotice(kvn).icon, kInformation) << "no notice after the pack";
    EXPECT_EQ(EntryNames(root + L"pack.zip"), (std::set<std::string>{"a.txt", "b.txt"}));

    Tick(kvn, {twin});
    Press(kvn, program_.Caption(L"btnScanResultsPack"), false);
    NameArchive(kvn, root + L"twins.zip");
    EXPECT_EQ(TakeNotice(kvn).icon, kStop) << "a refused pack is not silent";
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
    EXPECT_EQ(kvn.Title(), kOld.title);
    EXPECT_EQ(kvn.ScanMode(), kOld.code);
    kvn.ClickAt(kBack.x, kBack.y);
    EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanMyComputer)) << "Back leads to the old files' area";
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// The list menu's move: the organize window's folder takes the old file and
// its row goes; the other findings stay.
TEST_F(KvnResults, SelectedFindingMovesIntoAFolderOfTheOrganizeList) {
    const std::wstring root = tree_.path();
    const std::wstring sorted = root + L"sorted";
    ASSERT_TRUE(::CreateDirectoryW(sorted.c_str(), nullptr));
    const std::wstring file = root + L"move.txt";
    WriteBytes(file, "moved");
    WriteBytes(root + L"stay.txt", "stays");
    for (const std::wstring& path : {file, root + L"stay.txt"}) MakeOld(path);

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kOld, true);
    const LRESULT before = Rows(kvn);
    PickFromListMenu(kvn, file, 6);
    Press(kvn, program_.Caption(L"btnAdd"), false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(sorted));
    Press(kvn, program_.Caption(L"btnOK"), false);
    ASSERT_TRUE(WaitFor([&] { return Rows(kvn) == before - 1; })) << Rows(kvn) << " rows of " << before;
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(kvtest::ReadFileBytes(sorted + L"\\move.txt"), "moved");
    EXPECT_TRUE(Exists(root + L"stay.txt"));
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// The organize window: Add and Remove show their pictures (a folder with a
// green plus, with a red minus), and the folder that OK would take shows as
// selected: the first at the opening, an added one once added.
TEST_F(KvnResults, OrganizeWindowShowsItsButtonPicturesAndTheChosenFolder) {
    const std::wstring root = tree_.path();
    const std::wstring first = kv::ExcludeTrailingBackslash(tree_.mkdir(L"first")),
                       second = kv::ExcludeTrailingBackslash(tree_.mkdir(L"second")),
                       added = kv::ExcludeTrailingBackslash(tree_.mkdir(L"added"));
    WriteBytes(root + L"old.txt", "old");
    MakeOld(root + L"old.txt");
    {
        kvtest::ScratchDir recycled(L"recycled");
        kvn::UserLists lists;
        ASSERT_TRUE(lists.Open(program_ / L"Data", recycled.path()).lists.opened);
        for (const std::wstring& folder : {first, second})
            ASSERT_TRUE(kvn::results::AddOrganizeFolder(lists.OrganizeToFolders, folder));
    }
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kOld, true);
    Press(kvn, program_.Caption(L"btnScanResultsSelectAll"), true);
    Press(kvn, program_.Caption(L"btnScanResultsOrganize"));
    HWND add = kvn.WaitForControl(program_.Caption(L"btnAdd").c_str());
    ASSERT_TRUE(add);
    HWND organize = ::GetAncestor(add, GA_ROOT);
    HWND remove = ButtonOf(organize, program_.Caption(L"btnRemove"));
    ASSERT_TRUE(remove);
    HWND list = FindVisibleChild(organize, WC_LISTVIEWW);
    ASSERT_TRUE(list);
    ::Sleep(500);   // painted
    auto green = [](int r, int g, int b) { return g > r + 50 && g > b + 50; };
    auto red = [](int r, int g, int b) { return r > g + 80 && r > b + 80; };
    EXPECT_GT(ScreenPixels(add, ClientRectOf(add), green), 4) << "Add shows the green plus";
    EXPECT_GT(ScreenPixels(remove, ClientRectOf(remove), red), 4) << "Remove shows the red minus";

    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    auto selected = [&](int row) {
        const auto r = GetRValue(highlight), g = GetGValue(highlight), b = GetBValue(highlight);
        return ScreenPixels(list, ListViewRowRect(list, row),
                            [&](int pr, int pg, int pb) { return pr == r && pg == g && pb == b; }) > 20;
    };
    ASSERT_EQ(ListViewTexts(list, 1), (std::vector<std::wstring>{first, second}));
    EXPECT_TRUE(selected(0)) << "the first folder shows as chosen";
    EXPECT_FALSE(selected(1));

    ClickControl(add, false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(added));
    ASSERT_TRUE(WaitFor([&] { return ListViewTexts(list, 1).size() == 3; }));
    ::Sleep(500);
    EXPECT_TRUE(selected(2)) << "the added folder shows as chosen";
    EXPECT_FALSE(selected(0));
    ::PostMessageW(organize, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(organize); }));
    EXPECT_EQ(Rows(kvn), 1) << "nothing moved";
}

// Organize moves the ticked old files into the folder with the progress
// window up; its Cancel ends the run after the file at hand: the files moved
// so far are in the folder and out of the list, the others stay where they
// were, listed and ticked.
TEST_F(KvnResults, OrganizeShowsItsProgressAndCancelStopsIt) {
    const std::wstring root = tree_.path();
    const std::wstring sorted = kv::ExcludeTrailingBackslash(tree_.mkdir(L"sorted"));
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i) {
        const std::wstring path = tree_.write(L"many\\f" + std::to_wstring(i) + L".txt", "old");
        MakeOld(path);
    }

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kOld, true);
    ASSERT_EQ(Rows(kvn), kFiles);
    Press(kvn, program_.Caption(L"btnScanResultsSelectAll"), true);
    Press(kvn, program_.Caption(L"btnScanResultsOrganize"));
    Press(kvn, program_.Caption(L"btnAdd"), false);
    ASSERT_TRUE(kvn.ChooseInFolderBrowser(sorted));
    HWND ok = kvn.WaitForControl(program_.Caption(L"btnOK").c_str());
    ASSERT_TRUE(ok);
    HWND organize = ::GetAncestor(ok, GA_ROOT);
    ClickControl(ok, false);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(organize); })) << "the organize window stays";
    HWND cancel = kvn.WaitForControl(program_.Caption(L"btnCancel").c_str());
    ASSERT_TRUE(cancel) << "no progress window with Cancel";
    ClickControl(cancel, false);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(cancel); })) << "the progress window stays";

    int moved = 0;
    for (int i = 0; i < kFiles; ++i) moved += Exists(sorted + L"\\f" + std::to_wstring(i) + L".txt") ? 1 : 0;
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, kFiles) << "Cancel did not stop the run";
    EXPECT_TRUE(WaitFor([&] { return Rows(kvn) == kFiles - moved; })) << Rows(kvn) << " rows, " << moved << " moved";
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// The actions each tool's findings offer: the archive and move buttons and
// list menu items after large, old and duplicate files; none after junk files
// and found folders; after broken shortcuts no menu items and the buttons as
// the scan before left them. The empty-folder scan that finds nothing says
// so in its own words, and leaves the scan page's path labels for the scans
// after it.
TEST_F(KvnResults, ActionsFollowTheFindingsTool) {
    const std::wstring root = tree_.path();
    WriteBytes(root + L"a.tmp", "junk");
    MakeLarge(root + L"big.bin");
    WriteBytes(root + L"old.txt", "old");
    MakeOld(root + L"old.txt");
    ASSERT_TRUE(kvn::SetShortcutTarget(root + L"gone.lnk", root + L"missing.exe", L""));
    tree_.write(L"one\\twin.txt", "twin");
    tree_.write(L"two\\twin.txt", "twin");

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kEmpty, true, true);
    const TShownNotice none = TakeNotice(kvn);
    EXPECT_EQ(none.icon, kInformation);
    EXPECT_EQ(none.text, L"No 'empty folders' found.");
    for (const wchar_t* label : {L"labScanFile", L"labScanningFileName"})
        EXPECT_EQ(Shown(kvn, label), 1) << kv::WideToAnsi(label);
    tree_.mkdir(L"hollow");

    struct TCase {
        const TScanTool& tool;
        bool buttons, menu;
    };
    const TCase cases[] = {
        {kEmpty, false, false}, {kBroken, false, false}, {kLarge, true, true},      {kBroken, true, false},
        {kJunk, false, false},  {kOld, true, true},      {kDuplicates, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(kv::WideToAnsi(c.tool.title));
        Scan(kvn, c.tool);
        ASSERT_GT(Rows(kvn), 0);
        EXPECT_EQ(kvn.Title(), c.tool.title);
        for (const wchar_t* button : {L"btnScanResultsBackup", L"btnScanResultsPack", L"btnScanResultsOrganize"})
            EXPECT_EQ(Shown(kvn, button), c.buttons ? 1 : 0) << kv::WideToAnsi(button);
        for (const wchar_t* item : {L"N1", L"mnLocalScanResultsZipFile", L"mnLocalScanResultsBackupFile", L"N2",
                                    L"mnLocalScanResultsMoveFile"})
            EXPECT_EQ(Shown(kvn, item), c.menu ? 1 : 0) << kv::WideToAnsi(item);
        for (const wchar_t* kept :
             {L"btnScanResultsCleanAll", L"mnLocalScanResultsDeleteFile", L"mnLocalScanResultsPropertiesFile"})
            EXPECT_EQ(Shown(kvn, kept), 1) << kv::WideToAnsi(kept);
        EXPECT_EQ(Shown(kvn, L"labScanResultsWasting"), c.tool.code == kEmpty.code ? 0 : 1);
    }
}

// The statistics page: the drive the scan walked (the test's tree lies on
// C:) is the whole of the findings' bar; after junk files one bar, after the
// other tools four.
TEST_F(KvnResults, StatisticsPageTotalsTheScannedDrive) {
    const std::wstring root = tree_.path();
    WriteBytes(root + L"a.tmp", std::string(3000, 'a'));
    WriteBytes(root + L"b.tmp", std::string(2000, 'b'));
    MakeLarge(root + L"big.bin");
    ULARGE_INTEGER disk{};
    ASSERT_TRUE(::GetDiskFreeSpaceExW(root.substr(0, 3).c_str(), nullptr, &disk, nullptr));
    const auto total = static_cast<LRESULT>(disk.QuadPart);
    auto bar = [&](const KvnProcess& kvn, int i, kvn::TStateQuery what) {
        return Ask(kvn, what, L"Progress" + std::to_wstring(i));
    };

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kJunk, true);
    Press(kvn, program_.Caption(L"btnScanStatictics"), true);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanStatistics));
    for (int i : {1, 3, 4}) EXPECT_EQ(bar(kvn, i, kvn::TStateQuery::BarMax), -1) << "bar " << i << " hidden";
    EXPECT_EQ(bar(kvn, 2, kvn::TStateQuery::BarMax), total);
    EXPECT_EQ(bar(kvn, 2, kvn::TStateQuery::BarPosition), 5000);

    Scan(kvn, kLarge);
    Press(kvn, program_.Caption(L"btnScanStatictics"), true);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ScanStatistics));
    EXPECT_EQ(bar(kvn, 1, kvn::TStateQuery::BarMax), total);
    EXPECT_EQ(bar(kvn, 1, kvn::TStateQuery::BarPosition), static_cast<LRESULT>(kLargeSize));
    for (int i : {2, 3, 4}) EXPECT_EQ(bar(kvn, i, kvn::TStateQuery::BarMax), static_cast<LRESULT>(kLargeSize));
}

// Pictures for review (scripts/screenshots.sh): the result page with
// findings after each file scan and the statistics page, the recovery page
// with rows, the report viewer's text, and the report with its pictures
// copied beside the pictures for a real browser.
TEST_F(KvnResults, DISABLED_Screenshots) {
    const std::wstring root = tree_.path();
    const std::vector<std::wstring> junk = {root + L"setup.tmp", root + L"old draft.old", root + L"crash.dmp",
                                            root + L"~report.doc"};
    for (const std::wstring& path : junk) WriteBytes(path, std::string(2048, 'j'));
    const std::vector<std::wstring> aside = {root + L"notes.tmp", root + L"cache.tmp"};
    for (const std::wstring& path : aside) WriteBytes(path, std::string(4096, 'n'));

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kJunk, true);
    Tick(kvn, aside);
    Clean(kvn, 0);
    ASSERT_TRUE(WaitFor([&] { return !Exists(aside[0]) && !Exists(aside[1]); }));
    Tick(kvn, {junk[0], junk[1]});
    ::Sleep(500);
    kvtest::SaveWindowPicture(kvn.MainWindow(), L"results-page");
    Clean(kvn, 1);
    ASSERT_TRUE(WaitFor([&] { return !Exists(junk[0]) && !Exists(junk[1]); }));

    Press(kvn, program_.Caption(L"btnScanStatictics"), true);
    ::Sleep(500);
    kvtest::SaveWindowPicture(kvn.MainWindow(), L"results-statistics-junk");

    // The other tools' findings in the same tree.
    MakeLarge(root + L"backup image.bin");
    for (const wchar_t* name : {L"letter 2001.txt", L"budget 2001.xls"}) {
        WriteBytes(root + name, std::string(30000, 'o'));
        MakeOld(root + name);
    }
    ASSERT_TRUE(kvn::SetShortcutTarget(root + L"Old game.lnk", root + L"Games\\game.exe", L""));
    tree_.mkdir(L"Empty project\\src");
    struct TPicture {
        const TScanTool& tool;
        const wchar_t* name;
    };
    for (const TPicture& p : {TPicture{kLarge, L"results-large"}, TPicture{kOld, L"results-old"},
                              TPicture{kBroken, L"results-broken"}, TPicture{kEmpty, L"results-empty"}}) {
        Scan(kvn, p.tool);
        ::Sleep(500);
        kvtest::SaveWindowPicture(kvn.MainWindow(), p.name);
    }
    Scan(kvn, kOld);
    Press(kvn, program_.Caption(L"btnScanStatictics"), true);
    ::Sleep(500);
    kvtest::SaveWindowPicture(kvn.MainWindow(), L"results-statistics-old");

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

// The recovery page's buttons with nothing ticked say so and ask nothing;
// "Delete for good" names what it deletes: the count, or the one file. A row
// changed by somebody else to name a file outside the store is listed as
// damaged, and neither button touches that file: the notice names the row.
TEST_F(KvnResults, RecoveryPageSaysNothingIsTickedNamesTheCountAndLeavesDamagedRows) {
    const std::wstring root = tree_.path();
    const std::vector<std::wstring> aside = {root + L"one.tmp", root + L"two.tmp", root + L"three.tmp"};
    for (const std::wstring& path : aside) WriteBytes(path, "stored");
    const std::wstring precious = tree_.write(L"victim\\precious.txt", "the user's file");
    const std::wstring planted = root + L"planted.dll";
    const std::wstring recoveryFolder = kvn::RecoveryDatabaseFolder();
    auto withRecoveryTable = [&](const std::function<void(kvn::db::Table&)>& use) {
        ::CreateDirectoryW(recoveryFolder.c_str(), nullptr);
        kvn::UserLists lists;
        ASSERT_EQ(lists.Open(program_ / L"Data", recoveryFolder).ErrorText(), L"");
        use(lists.RecoveryFiles);
    };
    withRecoveryTable([&](kvn::db::Table& table) {
        ASSERT_TRUE(table.Append({{"Date", kvn::db::Value::Date(kv::EncodeDateTime(2024, 1, 2, 3, 4, 5))},
                                  {"OriginalFileName", planted},
                                  {"NewLocation", root + L"victim\\"},
                                  {"NewFileName", L"precious.txt"},
                                  {"Pending", kvn::db::Value::Int(0)}}));
    });
    struct TDropPlanted {
        std::function<void()> drop;
        ~TDropPlanted() { drop(); }
    } dropPlanted{[&] {
        withRecoveryTable([&](kvn::db::Table& table) {
            for (const kvn::db::Row& row : table.Rows())
                if (row.Text("OriginalFileName") == planted) table.Delete(row.Id());
        });
    }};

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kJunk, true);
    const LRESULT before = Rows(kvn);
    Tick(kvn, aside);
    Clean(kvn, 0);
    ASSERT_TRUE(WaitFor([&] { return Rows(kvn) == before - 3; })) << Rows(kvn) << " rows of " << before;

    kvn.ClickAt(kRestoreDeletedIcon.x, kRestoreDeletedIcon.y);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::RecoveryFiles));
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    for (const wchar_t* button : {L"btnRecoveryFiles", L"btnDeleteRecoveryFiles"}) {
        Press(kvn, program_.Caption(button));
        const TShownNotice notice = TakeNotice(kvn);
        EXPECT_EQ(notice.icon, kExclamation) << kv::WideToAnsi(button) << ": a notice, not a question";
        EXPECT_EQ(notice.text, L"No item is ticked.") << kv::WideToAnsi(button);
    }

    auto tick = [&](const std::wstring& text) {
        const int row = ListViewRow(list, text);
        ASSERT_GE(row, 0) << kv::WideToAnsi(text);
        kvn.ClickRowCheckBox(list, row);
    };
    auto question = [&] {
        EXPECT_TRUE(WaitFor([&] { return kvn.Query(kvn::TStateQuery::MessageIcon) > 0; })) << "no question";
        EXPECT_EQ(kvn.MessageSign(), 1);
        return OneLine(kvn.MessageText());
    };
    tick(aside[0]);
    tick(aside[1]);
    Press(kvn, program_.Caption(L"btnDeleteRecoveryFiles"));
    EXPECT_EQ(question(),
              L"Delete the 2 ticked files from the recovery store for good? They cannot be restored afterwards.");
    Answer(kvn, true);
    EXPECT_TRUE(WaitFor([&] { return ListViewRow(list, aside[0]) < 0 && ListViewRow(list, aside[1]) < 0; }));

    tick(aside[2]);
    Press(kvn, program_.Caption(L"btnDeleteRecoveryFiles"));
    EXPECT_EQ(question(),
              L"Delete \"" + aside[2] + L"\" from the recovery store for good? It cannot be restored afterwards.");
    Answer(kvn, false);
    tick(aside[2]);   // unticked again

    // The damaged row: listed as such; ticked, neither button acts on it.
    const std::wstring damaged = planted + L" (damaged row: the recovery store cannot act on it)";
    tick(damaged);
    for (const wchar_t* button : {L"btnRecoveryFiles", L"btnDeleteRecoveryFiles"}) {
        Press(kvn, program_.Caption(button));
        const TShownNotice notice = TakeNotice(kvn);
        EXPECT_EQ(notice.icon, kExclamation) << kv::WideToAnsi(button);
        EXPECT_NE(OneLine(notice.text).find(L"The row of \"" + planted + L"\" is damaged"), std::wstring::npos)
            << kv::WideToUtf8(notice.text);
    }
    EXPECT_EQ(kvtest::ReadFileBytes(precious), "the user's file");
    EXPECT_FALSE(Exists(planted));
    EXPECT_GE(ListViewRow(list, damaged), 0);
    EXPECT_GE(ListViewRow(list, aside[2]), 0);

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// An empty-folder finding is removed outright, whichever way is chosen: its
// question says so, for the selected folder and for the ticked ones.
TEST_F(KvnResults, TheQuestionForAFolderSaysItIsRemovedNotStored) {
    const std::wstring sub = tree_.mkdir(L"e2\\sub"), e3 = tree_.mkdir(L"e3"), e4 = tree_.mkdir(L"e4");
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Scan(kvn, kEmpty, true);
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    auto rowOf = [&](const std::wstring& folder) {
        const auto rows = kvn.ListRows(list, 1);
        for (size_t i = 0; i < rows.size(); ++i)
            if (kv::SameText(kv::ExcludeTrailingBackslash(rows[i][0]), folder)) return static_cast<int>(i);
        return -1;
    };
    auto question = [&] {
        EXPECT_TRUE(WaitFor([&] { return kvn.Query(kvn::TStateQuery::MessageIcon) > 0; })) << "no question";
        EXPECT_EQ(kvn.MessageSign(), 1);
        return OneLine(kvn.MessageText());
    };

    // "Move to the recovery store", the list menu's first item, on the folder.
    ASSERT_GE(rowOf(sub), 0);
    kvn.ClickRow(list, rowOf(sub));
    ::PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
    HWND menu = kvn.FindOtherWindow(20000, L"#32768");
    ASSERT_TRUE(menu) << "no menu";
    ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(question(), L"Remove the empty folder \"" + sub +
                              L"\"? A folder is removed outright: nothing of it goes to the recovery store.");
    Answer(kvn, true);
    EXPECT_TRUE(WaitFor([&] { return !Exists(sub); }));

    for (const std::wstring& folder : {e3, e4}) {
        ASSERT_GE(rowOf(folder), 0) << kv::WideToAnsi(folder);
        kvn.ClickRowCheckBox(list, rowOf(folder));
    }
    Press(kvn, program_.Caption(L"btnScanResultsCleanAll"));
    menu = kvn.FindOtherWindow(20000, L"#32768");
    ASSERT_TRUE(menu) << "no menu";
    ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(question(),
              L"Remove the 2 ticked empty folders? Folders are removed outright: nothing of them goes to the recovery "
              L"store.");
    Answer(kvn, true);
    EXPECT_TRUE(WaitFor([&] { return !Exists(e3) && !Exists(e4); }));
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
