#pragma once
// Drives the real kvn.exe for the window tests: installs the built program
// folder into a scratch folder, starts it, finds its windows, reads its
// state through the main window's query message and posts mouse clicks.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MainQuery.h"
#include "core/Handles.h"
#include "core/Language.h"
#include "support/TestSupport.h"

namespace kvntest {

// Client places of the controls the tests click (see main/MainLayout.cpp).
constexpr POINT kPageOrigin{174, 89};
// A tile's picture on a menu page, by its place on the page.
constexpr POINT Tile(int left, int top) { return {kPageOrigin.x + left + 32, kPageOrigin.y + top + 32}; }
// The middle of a control placed at (left, top) on a page.
constexpr POINT On(int left, int top, int width, int height) {
    return {kPageOrigin.x + left + width / 2, kPageOrigin.y + top + height / 2};
}
constexpr POINT kBack{492 + 49, 505 + 12};
constexpr POINT kNext{593 + 49, 505 + 12};

// A copy of the built program folder below the test's scratch folder.
class ProgramFolder {
public:
    ProgramFolder();
    const std::wstring& path() const { return path_; }   // ends with a backslash
    std::wstring operator/(std::wstring_view rel) const { return path_ + std::wstring(rel); }
    // Texts of the folder's English language file, as the program shows them;
    // a text the file lacks fails the test.
    std::wstring Caption(std::wstring_view component) const;
    std::wstring Message(std::wstring_view key) const;

private:
    const kv::TLanguage& Texts() const;
    kvtest::ScratchDir scratch_;
    std::wstring path_;
    mutable kv::TLanguage texts_;
};

class KvnProcess {
public:
    explicit KvnProcess(const std::wstring& programFolder);
    ~KvnProcess();   // closes the program (or ends it) when it still runs
    KvnProcess(const KvnProcess&) = delete;
    KvnProcess& operator=(const KvnProcess&) = delete;

    DWORD Pid() const { return pid_; }
    // The main window once it is shown; nullptr when it did not come in time.
    HWND WaitMainWindow(DWORD timeoutMs = 60000);
    HWND MainWindow() const { return main_; }
    // Exit code, or STILL_ACTIVE when the process did not end in time.
    DWORD WaitExit(DWORD timeoutMs = 30000);

    LRESULT Query(kvn::TStateQuery what, LPARAM arg = 0) const;
    int Page() const { return static_cast<int>(Query(kvn::TStateQuery::Page)); }
    int ScanMode() const { return static_cast<int>(Query(kvn::TStateQuery::ScanMode)); }
    LRESULT Shown() const { return Query(kvn::TStateQuery::Shown); }
    std::wstring Title() const;
    // The caption of a control of the main window named so (a label's text);
    // empty when it is empty or there is none.
    std::wstring ControlCaption(const wchar_t* name) const;
    // The program's message box on screen: the first 255 characters of its
    // text, and its picture (1 question, 2 information, 3 exclamation,
    // 4 stop); empty and 0 when none shows.
    std::wstring MessageText() const;
    int MessageSign() const { return static_cast<int>(Query(kvn::TStateQuery::MessageIcon)); }

    // A left click at a point of the main window's client area, sent to the
    // window that lies there: it has been handled when the call returns.
    // Without wait it is posted (for a click that opens a modal window).
    void ClickAt(int x, int y, bool wait = true) const;
    // The deepest visible child window at a point of the client area.
    HWND WindowAt(int x, int y) const;
    // A key pressed and let go in that window, handled when the call returns.
    void KeyAt(int x, int y, WORD key) const;
    // Puts text into the edit at a point, as typing would (its change event runs).
    void TypeAt(int x, int y, const std::wstring& text) const;
    // A shown top-level window of the process with this title (a notice).
    HWND WaitWindowTitled(const std::wstring& title, DWORD timeoutMs = 60000) const;
    // A visible top-level window of the process other than the main window
    // (a message box, the about box), of the class when one is given.
    HWND FindOtherWindow(DWORD timeoutMs, const wchar_t* className = nullptr) const;
    // A visible control captioned `text` (a picture button's caption is its
    // window text) in any visible window of the process; nullptr when none
    // came in time.
    HWND WaitForControl(const wchar_t* text, DWORD timeoutMs = 20000) const;
    // Waits until the main window shows the page (index), or the time is up.
    bool WaitForPage(int page, DWORD timeoutMs) const;

    // The rows of a list view of the program: the texts of the first
    // `columns` columns of each row (read through the program's memory, as
    // the list lives in its process).
    std::vector<std::vector<std::wstring>> ListRows(HWND list, int columns) const;
    // A point in the check box of a row of such a list, brought into view
    // ({-1, -1} when the row shows none), and a click there.
    POINT RowCheckBoxPoint(HWND list, int row) const;
    void ClickRowCheckBox(HWND list, int row) const;
    // A click on the text of a row of such a list (it becomes the selected row).
    void ClickRow(HWND list, int row) const;
    // A double click on the text of a row, posted (it may open a question).
    void DoubleClickRow(HWND list, int row) const;
    // The picture a row of such a list shows (its index in the list's small
    // pictures, -1 for none).
    int RowImage(HWND list, int row) const;
    // Has the shell folder browser, once it is up, select `folder` and
    // answers OK; false when no browser came.
    bool ChooseInFolderBrowser(const std::wstring& folder, DWORD timeoutMs = 60000) const;

private:
    kv::UniqueHandle process_;
    DWORD pid_ = 0;
    HWND main_ = nullptr;
};

// The same for the folder browser `browser` of any program's process (nullptr:
// none came, which fails the test).
bool ChooseInFolderBrowserOf(HANDLE process, HWND browser, const std::wstring& folder, DWORD timeoutMs = 60000);

// A string value below HKEY_CURRENT_USER, the key made when missing ("" names
// the default value); whether such a value is there.
void SetUserValue(const std::wstring& key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ);
bool HasUserValue(const std::wstring& key, const wchar_t* name);

// Points one of the user's shell folders ("Cookies", "History"...) at a
// sandbox folder while it lives, so what the program does there stays in
// the sandbox.
class ShellFolderRedirect {
public:
    ShellFolderRedirect(const wchar_t* name, const std::wstring& folder);
    ~ShellFolderRedirect();
    ShellFolderRedirect(const ShellFolderRedirect&) = delete;
    ShellFolderRedirect& operator=(const ShellFolderRedirect&) = delete;

private:
    struct Saved {
        bool had = false;
        DWORD type = REG_SZ;
        std::wstring text;
    };
    const wchar_t* name_;
    std::vector<Saved> saved_;
};

// Top-level windows carrying the main window's mark, of any process.
int CountMainWindows();
std::wstring WindowText(HWND window);
// The texts of a window's child windows (a message box's, say), one a line.
std::wstring ChildTexts(HWND box);

// A left click at a point of a window's client area, sent (or, for a click
// that opens a modal window, posted) to the deepest visible child there.
void ClickIn(HWND window, POINT client, bool wait = true);
// A click in the middle of a control.
void ClickControl(HWND control, bool wait = true);
// Visible descendants of a window of that class (and text, when one is
// given), in the order the system lists them; the first one, or nullptr.
std::vector<HWND> VisibleChildren(HWND parent, std::wstring_view className, std::wstring_view text = {});
HWND FindVisibleChild(HWND parent, std::wstring_view className, std::wstring_view text = {});
// A shown child window with that caption, a button's say (edits are passed
// over: their long texts are not read).
HWND ButtonOf(HWND window, const std::wstring& caption);
// A left click at a client point of a window of any process, sent to the
// window (handled when the call returns) or, without wait, posted (for a
// click that opens a modal window). ClickWindow clicks its middle.
void ClickWindowAt(HWND window, POINT client, bool wait = true);
void ClickWindow(HWND window, bool wait = true);

// Input through the system, as a user gives it (SendInput at screen
// coordinates: capture, hit-testing, activation and focus decide where it
// goes). Each returns once the system has the input; the test waits for its
// outcome. Tests that use them are named "*ByUser*" and run one at a time in
// a Wine world of their own (tests/CMakeLists.txt).
// The pointer moved to a point of a window's client area (negative for its
// title bar) and clicked there; a failure when another window lies there.
void UserClick(HWND window, POINT client);
// The same in the middle of a control.
void UserClickControl(HWND control);
// A key pressed and let go, to whatever window has the keyboard focus.
void UserKey(WORD vk);
// The control with that caption (in any visible window of the program), clicked.
void UserPress(const KvnProcess& kvn, const std::wstring& caption);

// A list view of another process: the texts of one column, and where a
// row lies (client coordinates), read through memory lent in that process.
std::vector<std::wstring> ListViewTexts(HWND list, int column = 0);
RECT ListViewRowRect(HWND list, int row);
// The index of the row whose first text is `text`, or -1.
int ListViewRow(HWND list, std::wstring_view text);
// Its columns: how many, where the last one given ends (the widths up to it
// added), and the width they can take together without a horizontal scroll
// bar, room left for the vertical one.
int ListViewColumns(HWND list);
int ListViewColumnsEnd(HWND list, int lastColumn);
int ListViewColumnRoom(HWND list);
// The column whose header shows the sort arrow, or -1.
int ListViewSortColumn(HWND list);

// Asks until it holds or the time is up; whether it held.
bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs = 20000);

// The result page as the user works it (report failures to the running test).
// A control of the program by its caption, clicked; the click is posted
// unless wait (for one that opens a modal window or a menu).
void Press(const KvnProcess& kvn, const std::wstring& caption, bool wait = false);
// Answers the question on screen with Yes or No; the box goes away.
void Answer(const KvnProcess& kvn, const ProgramFolder& program, bool yes);
// Junk files on the fixed drives, scanned from the main menu; the result
// page shows.
void ScanJunk(const KvnProcess& kvn);
// Ticks the result rows of the files (name, then folder in the second
// column); only these findings are ticked.
void Tick(const KvnProcess& kvn, const std::vector<std::wstring>& paths);
// Clean, one of its three ways (0 into the recovery store, 1 delete,
// 2 shred), answered Yes.
void Clean(const KvnProcess& kvn, const ProgramFolder& program, int way);

} // namespace kvntest
