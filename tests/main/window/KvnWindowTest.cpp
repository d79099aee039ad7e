// The real kvn.exe under Xvfb: start-up and its log, the single running
// copy, the main page, the wizard's navigation, picture groups, failures
// during the start, the program's icon, and the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "KvnDriver.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/FolderCleaner/FolderList.h"
#include "logic/Navigation.h"
#include "logic/Settings.h"
#include "logic/UserLists.h"
#include "logic/WindowSetup.h"
#include "logic/WindowsVersion.h"

using namespace kvntest;
using kvn::TPage;

namespace {

// The click point on the strip icon of an area: x is 17 + 27, and y starts at 175 and moves 64
// pixels per area before the same 27 inward, so area 0 gives (44, 202) and area 2 gives (44, 330).
POINT StripIcon(int area) { return {17 + 27, 175 + 64 * area + 27}; }
// Client point of the toolbar button that opens the about box, written as the button's corner plus
// an offset into it: (651, 42).
constexpr POINT kAbout{624 + 27, 31 + 11};
// Client point of the scheduler button, (482, 17), clicked when kvnsched.exe has been deleted.
constexpr POINT kScheduler{428 + 54, 6 + 11};

// Splits text at '\n' and drops one trailing '\r' per line, so a CRLF log compares like an LF one:
// "a\r\nb\r\n" gives {"a", "b"}. A final line break adds no empty last line, and empty text gives
// an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether window a lies above window b (both top-level).
bool Above(HWND a, HWND b) {
    // Walks the Z order downward from a with GW_HWNDNEXT, so it is true only when b is met below
    // a; it is false when b lies above a or is not in the same list of windows.
    for (HWND h = ::GetWindow(a, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h == b) return true;
    return false;
}

// Polls at most 250 times, 20 ms apart, so about 5 s. A window that is destroyed or only hidden
// counts as gone, and the return value checks the window once more after the loop.
bool WaitGone(HWND window) {
    for (int i = 0; i < 250 && ::IsWindow(window) && ::IsWindowVisible(window); ++i) ::Sleep(20);
    return !(::IsWindow(window) && ::IsWindowVisible(window));
}

// Each test gets its own program_, which every test here uses for kvn.exe's start folder, its log,
// kv.ini, the language's messages and the control captions.
class KvnWindow : public ::testing::Test {
protected:
    // Forwards to ClickAt with its default third argument; clicks that open a modal window or a
    // message box call ClickAt with false instead.
    void Click(KvnProcess& kvn, POINT p) { kvn.ClickAt(p.x, p.y); }
    // The about box, opened with the toolbar button (a modal window: the
    // click is posted); nullptr when it did not come.
    HWND OpenAboutBox(KvnProcess& kvn) {
        kvn.ClickAt(kAbout.x, kAbout.y, false);
        return kvn.FindOtherWindow(20000);
    }
    // Checks the page and the scan mode together and tags both checks with step, so a failing walk
    // of many clicks names the click that went wrong.
    void ExpectAt(KvnProcess& kvn, TPage page, kvn::TScanMode mode, const char* step) {
        EXPECT_EQ(kvn.Page(), kvn::PageIndex(page)) << step;
        EXPECT_EQ(kvn.ScanMode(), kvn::ToolCode(mode)) << step;
    }

    ProgramFolder program_;
};

TEST_F(KvnWindow, StartWritesEightLogLinesAndMakesTheSettingsFile) {
    {
        // The inner scope ends the KvnProcess object before log.txt and kv.ini are read below.
        KvnProcess kvn(program_.path());
        ASSERT_TRUE(kvn.WaitMainWindow());
    }
    std::vector<std::string> lines = Lines(kvtest::ReadFileBytes(program_ / L"log.txt"));
    // There is one line per start step, matching the eight entries of texts.
    ASSERT_EQ(lines.size(), 8u);
    // The second line is written as it stands in every language.
    const std::wstring texts[8] = {program_.Message(L"sLoading"),  L"Loading Main Window...",
                                   program_.Message(L"sLoading1"), program_.Message(L"sLoading2"),
                                   program_.Message(L"sLoading3"), program_.Message(L"sLoading4"),
                                   program_.Message(L"sLoading5"), program_.Message(L"sLoading")};
    // Each line has '[' at 0 and ']' at 9 around an eight-character stamp; the text from index 10
    // is converted from ANSI and compared with the message of the same step.
    for (size_t i = 0; i < 8; ++i) {
        const std::string& line = lines[i];
        ASSERT_GE(line.size(), 10u) << line;
        EXPECT_EQ(line[0], '[') << line;
        EXPECT_EQ(line[9], ']') << line;
        EXPECT_EQ(kv::AnsiToWide(line.substr(10)), texts[i]) << "line " << i;
    }
    // The settings file is written with a [Report] section and without the text "Test" anywhere in
    // it.
    std::string ini = kvtest::ReadFileBytes(program_ / L"kv.ini");
    EXPECT_NE(ini.find("[Report]"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Test"), std::string::npos) << ini;
}

TEST_F(KvnWindow, SecondStartActivatesTheFirstAndLeavesTheLogAlone) {
    KvnProcess first(program_.path());
    ASSERT_TRUE(first.WaitMainWindow());
    ::ShowWindow(first.MainWindow(), SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(first.MainWindow()));
    // The log and kv.ini are read before the second start so they can be compared byte for byte
    // after it.
    const std::string log = kvtest::ReadFileBytes(program_ / L"log.txt");
    const std::string ini = kvtest::ReadFileBytes(program_ / L"kv.ini");
    ::Sleep(1100);   // a second start's log line would carry a later time
    {
        KvnProcess second(program_.path());
        EXPECT_EQ(second.WaitExit(), 0u);
    }
    EXPECT_EQ(CountMainWindows(), 1);
    EXPECT_FALSE(::IsIconic(first.MainWindow())) << "the running window is restored";
    EXPECT_EQ(kvtest::ReadFileBytes(program_ / L"log.txt"), log);
    EXPECT_EQ(kvtest::ReadFileBytes(program_ / L"kv.ini"), ini);
    // The running copy stays on page 0, the main page.
    EXPECT_EQ(first.Page(), 0);
}

TEST_F(KvnWindow, SecondStartDuringTheAboutBoxBringsTheBoxForward) {
    KvnProcess first(program_.path());
    ASSERT_TRUE(first.WaitMainWindow());
    // The about box is opened first so that the second start finds the first copy inside a modal
    // loop.
    HWND box = OpenAboutBox(first);
    ASSERT_TRUE(box);
    ::ShowWindow(first.MainWindow(), SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(first.MainWindow()));
    {
        KvnProcess second(program_.path());
        EXPECT_EQ(second.WaitExit(), 0u);
    }
    // It answers (and has handled what the second start asked of it).
    DWORD_PTR result = 0;
    // Returns nonzero only if the box's thread answers WM_NULL within 5000 ms, so a hung box fails
    // here instead of in the later checks.
    EXPECT_TRUE(::SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result));
    EXPECT_FALSE(::IsIconic(first.MainWindow())) << "the running window is restored";
    EXPECT_TRUE(::IsWindowVisible(box));
    // The box the user can act on came forward: above the main window. (The
    // foreground itself is the shared display's, which tests beside this one
    // may take at any moment.)
    EXPECT_TRUE(Above(box, first.MainWindow()));
    EXPECT_FALSE(::IsWindowEnabled(first.MainWindow())) << "still modal";
    // It closes, and the main window is usable again.
    ::PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitGone(box));
    EXPECT_TRUE(::IsWindowEnabled(first.MainWindow()));
    EXPECT_EQ(CountMainWindows(), 1);
}

// Icon 1 of kvn.exe is the program's icon in the four sizes, and the windows
// carry it (the main window for the task bar, the about box in its title).
TEST_F(KvnWindow, WindowsCarryTheProgramIcon) {
    {
        // LOAD_LIBRARY_AS_DATAFILE maps kvn.exe only to read its resources, without running any of
        // its code.
        kv::Library exe(::LoadLibraryExW((program_ / L"kvn.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(exe);
        // Resource 1 of type RT_GROUP_ICON is the directory that lists the icon's images.
        HRSRC group = ::FindResourceW(exe.get(), MAKEINTRESOURCEW(1), RT_GROUP_ICON);
        ASSERT_TRUE(group);
        auto* dir = static_cast<BYTE*>(::LockResource(::LoadResource(exe.get(), group)));
        ASSERT_TRUE(dir);
        for (int size : {16, 32, 48, 256}) {
            int id = ::LookupIconIdFromDirectoryEx(dir, TRUE, size, size, LR_DEFAULTCOLOR);
            // An id of 0 means no image fits; image then stays null and the assert reports the
            // size.
            HRSRC image = id ? ::FindResourceW(exe.get(), MAKEINTRESOURCEW(id), RT_ICON) : nullptr;
            ASSERT_TRUE(image) << size;
            // 0x00030000 is the format version that CreateIconFromResourceEx takes for icon
            // images, and the zero sizes keep the image at its own size.
            HICON icon = ::CreateIconFromResourceEx(static_cast<BYTE*>(::LockResource(::LoadResource(exe.get(), image))),
                                                    ::SizeofResource(exe.get(), image), TRUE, 0x00030000, 0, 0,
                                                    LR_DEFAULTCOLOR);
            ASSERT_TRUE(icon) << size;
            // GetIconInfo makes copies of the colour and mask bitmaps that the caller owns, which
            // is why both are deleted below along with the icon.
            ICONINFO info{};
            ASSERT_TRUE(::GetIconInfo(icon, &info));
            BITMAP bm{};
            ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
            EXPECT_EQ(bm.bmWidth, size) << "an image of its own for " << size << " pixels";
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
            ::DestroyIcon(icon);
        }
    }
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    // Read back by the program from its own windows (icon handles do not
    // cross processes under Wine): both sizes.
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::WindowIcons), 3);
    HWND box = OpenAboutBox(kvn);
    ASSERT_TRUE(box);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::WindowIcons, reinterpret_cast<LPARAM>(box)), 3);
    // WS_SYSMENU is the style bit that puts the icon in a window's title bar.
    EXPECT_NE(::GetWindowLongPtrW(box, GWL_STYLE) & WS_SYSMENU, 0) << "the title shows the icon";
    ::PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitGone(box));
}

TEST_F(KvnWindow, OpensOnTheMainPageWithEveryPicture) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::MainForm));
    EXPECT_EQ(kvn.ScanMode(), 0);
    EXPECT_EQ(kvn.Title(), L"");
    // Shown is a bit set of the parts that are visible (sfBack, sfNext, sfQuickNav, the bevel
    // markers), and 0 means none of them.
    EXPECT_EQ(kvn.Shown(), 0) << "Back, Next, strip and markers hidden";
    EXPECT_EQ(WindowText(kvn.MainWindow()), L"System Keelhaven 2");
    RECT client;
    ::GetClientRect(kvn.MainWindow(), &client);
    // The client area must be exactly 721 by 535 pixels.
    EXPECT_EQ(client.right, 721);
    EXPECT_EQ(client.bottom, 535);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::Background), 1);
    // Each picture group is a bit mask with bit i set when picture i loaded, so a full group of n
    // pictures reads (1 << n) - 1; for n = 3 that is 7.
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::BigPictures), (LRESULT(1) << kvn::kAreaToolPictures.size()) - 1);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::SmallPictures), (LRESULT(1) << kvn::kQuickNavIcons.size()) - 1);
    for (const wchar_t* folder : {L"Data", L"Temp"}) EXPECT_TRUE(kvtest::PathExists(program_ / folder)) << folder;
    EXPECT_TRUE(kvtest::PathExists(program_ / L"Data\\kvn.db"));
}

TEST_F(KvnWindow, MissingLanguageFileIsToldOnceAndShowsKeysAndNames) {
    // kv.ini names a language that has no .lng file in the Languages folder.
    kvtest::WriteFileBytes(program_ / L"kv.ini", "[General]\r\nLang=klingon\r\n");
    KvnProcess kvn(program_.path());
    // #32770 is the window class of a standard dialog such as a message box.
    HWND box = kvn.FindOtherWindow(60000, L"#32770");
    ASSERT_TRUE(box) << "no message about the language file";
    EXPECT_NE(ChildTexts(box).find(L"klingon.lng\" cannot be used: it is missing"), std::wstring::npos)
        << kv::WideToAnsi(ChildTexts(box));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(kvn.WaitMainWindow());
    // No second notice may come within 1000 after the first is answered.
    EXPECT_EQ(kvn.FindOtherWindow(1000), nullptr) << "told once";
    // Without a language file, captions and titles show their keys: the main window shows
    // "frmMain" and the area's title shows "sModCleanMyComputer".
    EXPECT_EQ(WindowText(kvn.MainWindow()), L"frmMain");
    Click(kvn, Tile(40, 56));
    EXPECT_EQ(kvn.Title(), L"sModCleanMyComputer");
    std::vector<std::string> lines = Lines(kvtest::ReadFileBytes(program_ / L"log.txt"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1].substr(10), "Loading Main Window...");
    EXPECT_EQ(lines[2].substr(10), "sLoading1");
}

TEST_F(KvnWindow, LanguageNamedBeyondAsciiIsReadAndARefusedNameIsTold) {
    // The file name and the setting are both written through WideToAnsi, so the non-ASCII letter
    // must survive the ANSI code page.
    kvtest::WriteFileBytes(program_ / L"Languages\\Fran\u00E7ais.lng",
                           kv::WideToAnsi(L"[frmMain]\r\nCaption=Syst\u00E8me Keelhaven 2\r\n"));
    kvtest::WriteFileBytes(program_ / L"kv.ini", kv::WideToAnsi(L"[General]\r\nLang=Fran\u00E7ais\r\n"));
    {
        KvnProcess kvn(program_.path());
        ASSERT_TRUE(kvn.WaitMainWindow());
        EXPECT_EQ(WindowText(kvn.MainWindow()), L"Syst\u00E8me Keelhaven 2");
        EXPECT_EQ(kvn.FindOtherWindow(500), nullptr) << "nothing to tell";
    }
    std::vector<std::string> lines = Lines(kvtest::ReadFileBytes(program_ / L"log.txt"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1].substr(10), "Loading Main Window...") << "the same in every language";
    // A name that climbs out of the Languages folder with "..\\" is refused: the box quotes the
    // setting and says that the English texts are used.
    kvtest::WriteFileBytes(program_ / L"kv.ini", kv::WideToAnsi(L"[General]\r\nLang=..\\Fran\u00E7ais\r\n"));
    KvnProcess kvn(program_.path());
    HWND box = kvn.FindOtherWindow(60000, L"#32770");
    ASSERT_TRUE(box) << "the refused name is not told";
    EXPECT_NE(ChildTexts(box).find(L"Lang=..\\Fran"), std::wstring::npos) << kv::WideToAnsi(ChildTexts(box));
    EXPECT_NE(ChildTexts(box).find(L"The English texts are shown."), std::wstring::npos);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(kvn.WaitMainWindow());
    EXPECT_EQ(WindowText(kvn.MainWindow()), L"System Keelhaven 2");
}

TEST_F(KvnWindow, MissingCachePictureEndsItsGroupOnly) {
    ASSERT_TRUE(::DeleteFileW((program_ / L"Data\\Buttons\\Big\\cache.bmp").c_str()));
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    LRESULT big = kvn.Query(kvn::TStateQuery::BigPictures);
    constexpr size_t kCache = 16;
    // Index 16 of kAreaToolPictures is cache.bmp, and the assert holds that index in step with the
    // table.
    ASSERT_EQ(kvn::kAreaToolPictures[kCache].file, L"cache.bmp");
    // Bits 0 to 15 must be set and bits 16 and up clear, so big reads 0xFFFF: the group stops at
    // the first picture that fails, and the small pictures and the background still load.
    for (size_t i = 0; i < kvn::kAreaToolPictures.size(); ++i)
        EXPECT_EQ((big >> i) & 1, i < kCache ? 1 : 0) << kv::WideToAnsi(kvn::kAreaToolPictures[i].control);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::SmallPictures), (LRESULT(1) << kvn::kQuickNavIcons.size()) - 1);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::Background), 1);
}

TEST_F(KvnWindow, CutPicturesCountAsMissingAndAboutStillOpens) {
    // Keeps the first keep bytes of the file, or half of it when keep is 0; an ASSERT inside the
    // lambda ends only the lambda, not the test.
    auto cut = [&](const wchar_t* file, size_t keep) {
        std::string bytes = kvtest::ReadFileBytes(program_ / file);
        ASSERT_GT(bytes.size(), keep);
        kvtest::WriteFileBytes(program_ / file, bytes.substr(0, keep ? keep : bytes.size() / 2));
    };
    // bg.bmp keeps 100 bytes, while about.bmp and junk files.bmp keep half of their bytes.
    cut(L"Data\\bg.bmp", 100);
    cut(L"Data\\about.bmp", 0);
    cut(L"Data\\Buttons\\Big\\junk files.bmp", 0);
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::Background), 0);
    constexpr size_t kJunk = 5;
    ASSERT_EQ(kvn::kAreaToolPictures[kJunk].file, L"junk files.bmp");
    // (1 << 5) - 1 = 31 sets bits 0 to 4, so the pictures before index 5 loaded and the cut file
    // ended the group there.
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::BigPictures), (LRESULT(1) << kJunk) - 1) << "the group ends at the cut file";
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::SmallPictures), (LRESULT(1) << kvn::kQuickNavIcons.size()) - 1);

    kvn.ClickAt(kAbout.x, kAbout.y, false);
    HWND box = kvn.FindOtherWindow(20000);
    ASSERT_TRUE(box) << "the about box opens without its picture";
    RECT client;
    ::GetClientRect(box, &client);
    // The about box keeps its 450 by 310 client size even though its picture did not load.
    EXPECT_EQ(client.right, 450) << "its design size";
    EXPECT_EQ(client.bottom, 310);
    ::PostMessageW(box, WM_CLOSE, 0, 0);
    // Waits up to 4 s for the box to go, without failing if it stays.
    for (int i = 0; i < 200 && ::IsWindow(box) && ::IsWindowVisible(box); ++i) ::Sleep(20);
    // Page answering 0 shows that the program still answers after the box closes.
    EXPECT_EQ(kvn.Page(), 0) << "still running";
}

TEST_F(KvnWindow, ProgramInAFolderOfTwoHundredFiftyCharactersLoadsItsPictures) {
    // Beside the copy: "...\\Long\\fff...\\ggg...\\", 250 characters in all.
    std::wstring folder = program_.path().substr(0, program_.path().size() - std::wstring(L"Program\\").size());
    folder += L"Long";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    // Adds 60-character segments until the path holds at least 180 characters. For example, a
    // 40-character "...\\Long" grows to 101, 162 and then 223, and the "g" segment is then 250 -
    // 223 - 2 = 25 characters long.
    while (folder.size() < 180) {
        folder += L"\\" + std::wstring(60, L'f');
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    }
    // The 2 counts the separator before the g's and the trailing backslash.
    folder += L"\\" + std::wstring(250 - folder.size() - 2, L'g') + L"\\";
    ASSERT_EQ(folder.size(), 250u);
    kvtest::CopyTree(program_.path(), folder);
    KvnProcess kvn(folder);
    ASSERT_TRUE(kvn.WaitMainWindow());
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::Background), 1);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::BigPictures), (LRESULT(1) << kvn::kAreaToolPictures.size()) - 1);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::SmallPictures), (LRESULT(1) << kvn::kQuickNavIcons.size()) - 1);
}

TEST_F(KvnWindow, JunkFilesWalkBackToTheMainMenu) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    using M = kvn::TScanMode;
    Click(kvn, Tile(40, 56));   // clean my computer
    ExpectAt(kvn, TPage::CleanMyComputer, M::None, "area");
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModCleanMyComputer"));
    // The bevel marker of the first area is sfBevel0 itself, and Next is not shown on an area
    // page.
    EXPECT_EQ(kvn.Shown(), kvn::sfBack | kvn::sfQuickNav | kvn::sfBevel0);
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::TitleAccent), 1) << "a line under the title";
    Click(kvn, Tile(40, 20));   // junk files
    ExpectAt(kvn, TPage::Drives, M::JunkFiles, "junk files");
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModJunkFiles"));
    EXPECT_EQ(kvn.Shown(), kvn::sfBack | kvn::sfNext | kvn::sfQuickNav | kvn::sfBevel0);
    // Back retraces the pages in reverse, and the scan mode stays JunkFiles on every page until
    // the main menu resets it to None.
    Click(kvn, kNext);
    ExpectAt(kvn, TPage::CleanOptions, M::JunkFiles, "next");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::Drives, M::JunkFiles, "back to drives");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::CleanMyComputer, M::JunkFiles, "back to the area");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::MainForm, M::None, "back to the menu");
    EXPECT_EQ(kvn.Shown(), 0) << "markers, strip, Back and Next hidden";
    // The title accent is 1 on an area page and 0 on the menu, whose title is empty.
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::TitleAccent), 0) << "no mark under the menu page's blank title";
}

// The tools are made once the window shows: their pages, reached at once,
// carry the same texts, lists and pictures as any other time.
TEST_F(KvnWindow, ToolPagesMadeAfterTheWindowShowsAreComplete) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(40, 56));   // clean my computer, junk files, its options
    Click(kvn, Tile(40, 20));
    Click(kvn, kNext);
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::CleanOptions));
    // Each button must appear within 2000, so the tool's page was built in full before it was
    // shown.
    for (const wchar_t* caption : {L"Add...", L"Delete"}) EXPECT_TRUE(kvn.WaitForControl(caption, 2000)) << caption;
    HWND masks = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(masks);
    const std::vector<std::wstring> rows = ListViewTexts(masks);
    // "*.tmp" comes from the junk masks stored in the database.
    EXPECT_NE(std::find(rows.begin(), rows.end(), L"*.tmp"), rows.end()) << "the junk list read from the database";
    EXPECT_EQ(kvn.Query(kvn::TStateQuery::BigPictures), (LRESULT(1) << kvn::kAreaToolPictures.size()) - 1);

    // The strip icon of area 2 leads to back up your data, and two tiles then reach the local
    // backup's file list.
    Click(kvn, StripIcon(2));   // back up your data, back up files, on this computer
    Click(kvn, Tile(40, 40));
    Click(kvn, Tile(40, 40));
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::BackupSelectFiles));
    for (const wchar_t* caption : {L"Remove", L"Add files...", L"Add folder..."})
        EXPECT_TRUE(kvn.WaitForControl(caption, 2000)) << caption;
    EXPECT_EQ(kvn.Title(), L"Back up on this computer");
}

// A tool entered before the idle-time start steps ran (nothing asked of
// the window before, as every question runs them): the entry itself makes
// what its page needs. The folder cleaner's page needs its module, the
// database and its list filled at the entry. Only the window's own
// controls are read until the page is checked.
TEST_F(KvnWindow, ToolEntryBeforeTheIdleStartFindsItsPageWhole) {
    kvtest::ScratchDir dir(L"Folders");
    const std::wstring folder = kv::ExcludeTrailingBackslash(dir.mkdir(L"Temp files"));
    {
        // The scope ends lists before kvn.exe opens the same database, and exactly one folder is
        // stored for the page to list.
        kvn::UserLists lists;
        ASSERT_TRUE(lists.Open(program_ / L"Data", dir.mkdir(L"Recycled")).lists.opened);
        ASSERT_TRUE(kvn::foldercleaner::AddFolder(lists.FolderCleaner, folder,
                                                  kvn::foldercleaner::GuardedFolders::OfThisSystem())
                        .stored);
    }
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    // The test only means something while start steps are still left; a count of 0 means the idle
    // start finished before the entry.
    ASSERT_GT(kvn.Query(kvn::TStateQuery::StartStepsLeft), 0) << "the start was over before the entry";
    Click(kvn, Tile(40, 56));    // clean my computer: a page of the window's own
    Click(kvn, Tile(292, 208));  // folder cleaner
    HWND list = FindVisibleChild(kvn.MainWindow(), L"SysListView32");
    ASSERT_TRUE(list) << "no folder list on the page";
    const std::vector<std::wstring> rows = ListViewTexts(list);
    ASSERT_EQ(rows.size(), 1u) << "the list read from the database at the entry";
    EXPECT_TRUE(kv::SameText(rows[0], folder)) << kv::WideToUtf8(rows[0]);
    for (const wchar_t* button : {L"btnFolderCleanerAddFolder", L"btnFolderCleanerRemoveFolder",
                                  L"btnFolderCleanerExploreFolder", L"btnFolderCleanerEmptyFolder"}) {
        // A limit of 0 means each button must already exist when the list is read, with no
        // waiting.
        HWND found = kvn.WaitForControl(program_.Caption(button).c_str(), 0);
        EXPECT_TRUE(found && ::IsWindowVisible(found)) << kv::WideToUtf8(button);
    }
    // Now the window may be asked.
    EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::FolderCleaner));
    EXPECT_EQ(kvn.ScanMode(), kvn::ToolCode(kvn::TScanMode::FolderCleaner));
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModFolderCleaner"));
}

TEST_F(KvnWindow, DuplicateAndRegistryToolsGoBackToAdvancedFeatures) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    using M = kvn::TScanMode;
    Click(kvn, Tile(292, 166));   // advanced features
    ExpectAt(kvn, TPage::AdvancedFeatures, M::None, "area");
    // The bevel marker is sfBevel0 shifted by the area's place in the strip: 0 for clean my
    // computer, 2 for back up your data (StripIcon(2)) and 3 for advanced features.
    EXPECT_EQ(kvn.Shown(), kvn::sfBack | kvn::sfQuickNav | (kvn::sfBevel0 << 3));
    Click(kvn, Tile(40, 40));     // duplicate files
    ExpectAt(kvn, TPage::Drives, M::DuplicateFiles, "duplicates");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::AdvancedFeatures, M::DuplicateFiles, "duplicates back");
    Click(kvn, Tile(292, 40));    // registry cleaner
    // The registry cleaner skips the drives page and goes straight to the options page.
    ExpectAt(kvn, TPage::CleanOptions, M::RegistryCleaner, "registry");
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModRegistryCleaner"));
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::AdvancedFeatures, M::RegistryCleaner, "registry back");
    Click(kvn, Tile(40, 150));    // split and combine
    Click(kvn, Tile(40, 40));     // split a file: the page's own title
    // The split page shows its own tool title, and Back returns to split and combine rather than
    // to advanced features.
    ExpectAt(kvn, TPage::SplitFiles, M::SplitFiles, "split");
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModSplitFiles"));
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::SplitCombine, M::SplitFiles, "split back");
}

TEST_F(KvnWindow, BackupFromTheStripWalksBackToTheMainMenu) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    using M = kvn::TScanMode;
    Click(kvn, Tile(40, 56));     // clean my computer, then old files: the tool's title
    Click(kvn, Tile(40, 114));
    ExpectAt(kvn, TPage::Drives, M::OldFiles, "old files");
    EXPECT_EQ(kvn.Title(), program_.Message(L"sModOldFiles"));
    Click(kvn, StripIcon(2));     // back up your data, from the strip
    // A jump from the strip resets the scan mode to None, even though old files had set it.
    ExpectAt(kvn, TPage::BackupRestore, M::None, "strip");
    EXPECT_EQ(kvn.Shown(), kvn::sfBack | kvn::sfQuickNav | (kvn::sfBevel0 << 2));
    Click(kvn, Tile(40, 40));     // back up files
    ExpectAt(kvn, TPage::Backup, M::None, "backup");
    Click(kvn, Tile(40, 40));     // local backup
    ExpectAt(kvn, TPage::BackupSelectFiles, M::BackupLocal, "local");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::Backup, M::BackupLocal, "back 1");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::BackupRestore, M::BackupLocal, "back 2");
    Click(kvn, kBack);
    ExpectAt(kvn, TPage::MainForm, M::None, "back 3");
    EXPECT_EQ(kvn.Shown(), 0);
}

TEST_F(KvnWindow, BackgroundDragsTheWindowAndControlsDoNot) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    // WM_NCHITTEST takes screen coordinates, so the client point is converted first; r stays 0 if
    // the window does not answer within 10 s.
    auto hit = [&](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(kvn.MainWindow(), &p);
        DWORD_PTR r = 0;
        ::SendMessageTimeoutW(kvn.MainWindow(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y), SMTO_NORMAL, 10000, &r);
        return static_cast<LRESULT>(r);
    };
    EXPECT_EQ(hit(300, 40), HTCAPTION) << "header";
    EXPECT_EQ(hit(80, 120), HTCAPTION) << "strip";
    EXPECT_EQ(hit(100, 27), HTCAPTION) << "caption text";
    // While the strip icon is hidden, its spot drags the window like the background does; once an
    // area is shown, the same spot answers HTCLIENT.
    EXPECT_EQ(hit(StripIcon(0).x, StripIcon(0).y), HTCAPTION) << "hidden strip icon";
    Click(kvn, Tile(40, 56));
    EXPECT_EQ(hit(StripIcon(0).x, StripIcon(0).y), HTCLIENT) << "strip icon";
}

TEST_F(KvnWindow, CloseWritesTheTotalsAndEnds) {
    const std::wstring ini = program_ / L"kv.ini";
    // Slot numbers in the keys count from 1 while the arrays count from 0, so TotalFiles1 goes to
    // items[0] and TotalSpace3 goes to bytes[2].
    kvtest::WriteFileBytes(ini, "[Report]\r\nTotalFiles1=7\r\nTotalSpace3=123456789012\r\n");
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
    kvn::TStatisticsTotals expected;
    expected.items[0] = 7;
    expected.bytes[2] = 123456789012LL;
    EXPECT_EQ(kvn::ReadStatisticsTotals(ini), expected);
    // On close, every slot's TotalFiles and TotalSpace key is written, including the ones that
    // were not seeded.
    for (int slot = 1; slot <= kvn::kStatisticsSlots; ++slot)
        for (const wchar_t* key : {L"TotalFiles", L"TotalSpace"}) {
            std::wstring name = key + std::to_wstring(slot);
            EXPECT_NE(kvn::ReadIniString(ini, L"Report", name, L"missing"), L"missing") << kv::WideToAnsi(name);
        }
}

TEST_F(KvnWindow, UnwritableLogDoesNotStopTheStart) {
    // A folder named log.txt means the log file cannot be opened for writing.
    ASSERT_TRUE(::CreateDirectoryW((program_ / L"log.txt").c_str(), nullptr));
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    EXPECT_EQ(kvn.Page(), 0);
    EXPECT_EQ(kvn.Title(), L"");
}

TEST_F(KvnWindow, UnopenableDatabaseIsReportedAndTheWindowStillOpens) {
    // A folder in place of kvn.db makes the database fail to open; the box that reports it must
    // name the file.
    ASSERT_TRUE(::CreateDirectoryW((program_ / L"Data\\kvn.db").c_str(), nullptr));
    KvnProcess kvn(program_.path());
    HWND box = kvn.FindOtherWindow(60000, L"#32770");
    ASSERT_TRUE(box) << "no message about the database";
    const std::wstring text = ChildTexts(box);
    EXPECT_NE(text.find(L"kvn.db"), std::wstring::npos) << kv::WideToAnsi(text);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(kvn.WaitMainWindow());
    EXPECT_EQ(kvn.Page(), 0) << "the steps after the database ran";
    EXPECT_EQ(kvn.Title(), L"");
    EXPECT_EQ(WindowText(kvn.MainWindow()), L"System Keelhaven 2");
}

TEST_F(KvnWindow, SchedulerButtonWithoutSchedulerNotesCloseAndStartsQuietly) {
    ASSERT_TRUE(::DeleteFileW((program_ / L"kvnsched.exe").c_str()));
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, kScheduler);   // no kvnsched.exe runs, and none is in the folder
    // Close=0 is written to kvsched.ini even though the scheduler never starts.
    EXPECT_EQ(kvn::ReadIniString(program_ / L"kvsched.ini", L"General", L"Close", L"missing"), L"0");
    EXPECT_EQ(kvn.FindOtherWindow(500), nullptr) << "a failed start shows nothing";
    EXPECT_EQ(kvn.Page(), 0);
}

// The sandbox has no defragmenter: the picture and its label say so, each
// time, naming what they tried to start.
TEST_F(KvnWindow, DefragmentWithoutADefragmenterSaysItCouldNotStart) {
    // The program to start depends on the running Windows version, and the notice must name it.
    const std::wstring target(kvn::DefragmentTarget(kvn::CurrentWindowsVersion()));
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    Click(kvn, Tile(292, 166));   // advanced features
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::AdvancedFeatures));
    // The picture, then the start of its link beside it.
    const POINT picture = Tile(292, 150), label{kPageOrigin.x + 292 + 76 + 12, kPageOrigin.y + 150 + 32};
    for (POINT at : {picture, label}) {
        kvn.ClickAt(at.x, at.y, false);
        HWND notice = kvn.WaitWindowTitled(program_.Caption(L"Application"), 20000);
        ASSERT_TRUE(notice) << "no word from the defragment button";
        EXPECT_EQ(kvn.MessageSign(), 4) << "an error";
        const std::wstring text = kvn.MessageText();
        // rfind with position 0 is a starts-with test, since the reason inside the parentheses can
        // vary.
        EXPECT_EQ(text.rfind(L"The defragmenter \"" + target + L"\" could not be started (", 0), 0u)
            << kv::WideToUtf8(text);
        ::PostMessageW(notice, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitGone(notice));
    }
}

TEST_F(KvnWindow, AboutBoxShowsThePictureAndCloses) {
    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    HWND box = OpenAboutBox(kvn);
    ASSERT_TRUE(box);
    EXPECT_EQ(WindowText(box), L"About System Keelhaven 2");
    RECT client;
    ::GetClientRect(box, &client);
    EXPECT_EQ(client.right, 450);
    EXPECT_EQ(client.bottom, 310);
    // The main window is disabled while the about box is up and must be enabled again after the
    // box closes.
    EXPECT_FALSE(::IsWindowEnabled(kvn.MainWindow())) << "the about box is modal";
    ::PostMessageW(box, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitGone(box));
    EXPECT_TRUE(::IsWindowEnabled(kvn.MainWindow()));
}

} // namespace
