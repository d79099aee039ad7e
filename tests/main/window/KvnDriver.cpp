/*
 * Drives a running kvn program from tests and checks what it shows. KvnProcess starts kvn.exe from
 * a copied program folder, finds the main window by its property mark, and asks for program state
 * through a registered window message, whose text answers come back as global atoms. Clicks and
 * keys reach the program either as window messages (sent when the caller must see the result,
 * posted otherwise) or as real user input. List-view, header and tree-view messages carry pointers
 * into the receiver's memory, so those structures are built in memory allocated inside the
 * program's process. WaitMainWindow must succeed before Query, WindowAt or ClickAt, which all use
 * main_.
 */
#include "KvnDriver.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "support/ProgramWindows.h"
#include "support/UserInput.h"
#include "support/WindowAt.h"

namespace kvntest {

namespace {
// The static registers the name once per test process; the program registers the same name, so
// both sides get the same message number.
UINT QueryMessage() {
    static const UINT msg = ::RegisterWindowMessageW(kvn::kStateQueryMessage);
    return msg;
}

// Waits until the program's thread has handled everything posted before.
void Sync(HWND window) {
    // The send gives up after 10 s, so a hung program makes this return without having synced
    // rather than block the test.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

// result stays 0 when the send fails or times out, so a caller cannot tell a timeout from a zero
// answer.
LRESULT SendWaiting(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT timeoutMs = 10000) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, msg, wp, lp, SMTO_NORMAL, timeoutMs, &result);
    return static_cast<LRESULT>(result);
}

// Memory in the program's process, for the messages whose arguments point
// into the receiver's memory (list views, the folder browser).
class RemoteMemory {
public:
    // Commits read/write pages in the other process; a failed allocation adds a non-fatal test
    // failure and leaves at_ null, which the destructor skips.
    RemoteMemory(HANDLE process, size_t size)
        : process_(process), at_(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        EXPECT_TRUE(at_) << "no memory in the program, error " << ::GetLastError();
    }
    // MEM_RELEASE needs size 0 and frees the whole region reserved in the constructor.
    ~RemoteMemory() {
        if (at_) ::VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    }
    // Copying is deleted so one remote region is never freed twice.
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    // Returns an address valid only in the program's process; it fills pointer fields of
    // structures sent there and is never dereferenced here.
    template <typename T = void>
    T* At(size_t offset = 0) const {
        return reinterpret_cast<T*>(static_cast<char*>(at_) + offset);
    }
    LPARAM Param() const { return reinterpret_cast<LPARAM>(at_); }
    // The WriteProcessMemory result is not checked; a failed write leaves the remote bytes as they
    // were.
    void Write(const void* data, size_t size, size_t offset = 0) const {
        SIZE_T done = 0;
        ::WriteProcessMemory(process_, At(offset), data, size, &done);
    }
    void Read(void* data, size_t size, size_t offset = 0) const {
        SIZE_T done = 0;
        ::ReadProcessMemory(process_, At(offset), data, size, &done);
    }

private:
    // Not closed here: the handle belongs to whoever passed it in.
    HANDLE process_;
    void* at_;
};

// EnumChildWindows visits every descendant, not only direct children; the first visible one
// matching both filters wins, and a null filter matches anything. Class names longer than 63
// characters are cut before comparing.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text) {
    struct Ctx {
        const wchar_t* cls;
        const wchar_t* text;
        HWND found = nullptr;
    } ctx{className, text};
    ::EnumChildWindows(parent, [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        if (!::IsWindowVisible(h)) return TRUE;
        wchar_t cls[64] = {};
        ::GetClassNameW(h, cls, 64);
        if (c->cls && std::wstring_view(cls) != c->cls) return TRUE;
        if (c->text && WindowText(h) != c->text) return TRUE;
        c->found = h;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}
} // namespace

// The test runs on its own copy of the built program under scratch_, so files the program writes
// leave the build untouched; path_ is built from scratch_, so scratch_ must be initialised first.
ProgramFolder::ProgramFolder() : path_(scratch_ / L"Program\\") {
    kvtest::CopyTree(kvtest::BuiltProgramFolder(), path_);
}

// Loads the language file from the copy on first use only; later calls return the loaded texts.
const kv::TLanguage& ProgramFolder::Texts() const {
    if (!texts_.IsLoaded()) texts_.LoadLanguageFile(path_ + L"Languages\\english.lng");
    return texts_;
}

// The program answers a missing entry with its name: a test that looked its
// text up the same way would find that name on the screen and pass. A
// missing entry fails the test instead, and its text matches nothing.
std::wstring ProgramFolder::Caption(std::wstring_view component) const {
    std::wstring text = Texts().GetComponentText(component, L"Caption");
    if (text != component) return text;
    ADD_FAILURE() << "english.lng has no Caption in [" << kv::WideToAnsi(std::wstring(component)) << "]";
    return L"<no caption of " + std::wstring(component) + L">";
}

// Same rule as Caption, for the [Messages] section: a lookup that echoes the key is a missing
// entry and fails the test.
std::wstring ProgramFolder::Message(std::wstring_view key) const {
    std::wstring text = Texts().GetMessage(key);
    if (text != key) return text;
    ADD_FAILURE() << "english.lng has no message " << kv::WideToAnsi(std::wstring(key)) << " in [Messages]";
    return L"<no message " + std::wstring(key) + L">";
}

// Only starts the process; the main window is found later by WaitMainWindow.
KvnProcess::KvnProcess(const std::wstring& programFolder) {
    kvtest::StartedProgram started = kvtest::StartProgram(programFolder, L"kvn.exe");
    process_ = std::move(started.process);
    pid_ = started.pid;
}

// Nothing to do when the program never started or has already exited. Other visible windows are
// closed before the main one, then for up to 50 rounds of 200 ms (10 s) any windows the close
// brings up are closed too; a program still running is ended with exit code 99.
KvnProcess::~KvnProcess() {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    for (HWND h : kvtest::TopLevelWindows(pid_))
        if (h != main_ && ::IsWindowVisible(h)) ::PostMessageW(h, WM_CLOSE, 0, 0);
    if (main_) ::PostMessageW(main_, WM_CLOSE, 0, 0);
    // The close may ask (the activity report): what it shows is closed too.
    for (int i = 0; i < 50 && ::WaitForSingleObject(process_.get(), 200) != WAIT_OBJECT_0; ++i)
        for (HWND h : kvtest::TopLevelWindows(pid_))
            if (h != main_ && ::IsWindowVisible(h)) ::PostMessageW(h, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

// Polls the process's top-level windows for a visible one carrying the main-window mark; the 20 ms
// wait on the process handle doubles as the pause and ends the loop if the program exits. A window
// found earlier is returned without searching again.
HWND KvnProcess::WaitMainWindow(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    while (!main_ && ::GetTickCount() - start < timeoutMs) {
        for (HWND h : kvtest::TopLevelWindows(pid_))
            if (::GetPropW(h, kvn::kMainWindowMark) && ::IsWindowVisible(h)) main_ = h;
        if (!main_) {
            if (!process_ || ::WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0) break;
        }
    }
    // Lets the program finish the messages queued during startup before the test acts.
    if (main_) Sync(main_);
    return main_;
}

DWORD KvnProcess::WaitExit(DWORD timeoutMs) { return kvtest::WaitProcessExit(process_.get(), timeoutMs); }

// The query kind travels in wParam and its argument in lParam; -1 means no main window, or a send
// that failed or took over 10 s.
LRESULT KvnProcess::Query(kvn::TStateQuery what, LPARAM arg) const {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!main_ || !::SendMessageTimeoutW(main_, QueryMessage(), static_cast<WPARAM>(what), arg, SMTO_NORMAL, 10000,
                                         &result))
        return -1;
    return static_cast<LRESULT>(result);
}

namespace {
// The text of a global atom the program made for the caller, which deletes it.
std::wstring TakeAtom(ATOM atom) {
    // Atom 0 means the program gave no answer. An atom name holds at most 255 characters, so 256
    // fits any with its terminator; deleting it keeps the global atom table from filling.
    if (!atom) return L"";
    wchar_t buf[256] = {};
    UINT n = ::GlobalGetAtomNameW(atom, buf, 256);
    ::GlobalDeleteAtom(atom);
    return std::wstring(buf, n);
}
} // namespace

// Long texts come in pieces: the argument is how many characters have arrived so far, and a piece
// shorter than 255 ends the text. A 600-character text arrives as 255, 255 and 90 at offsets 0,
// 255 and 510; one of exactly 510 needs a third query, which answers 0 and so adds an empty piece.
std::wstring KvnProcess::MessageText() const {
    std::wstring text;
    for (;;) {   // 255 characters an atom
        const std::wstring part = TakeAtom(static_cast<ATOM>(Query(kvn::TStateQuery::MessageText, text.size())));
        text += part;
        if (part.size() < 255) return text;
    }
}

std::wstring KvnProcess::Title() const { return TakeAtom(static_cast<ATOM>(Query(kvn::TStateQuery::Title))); }

// The control name is handed over as an atom the program reads; this side made it, so this side
// deletes it once the answer is in.
std::wstring KvnProcess::ControlCaption(const wchar_t* name) const {
    const ATOM asked = ::GlobalAddAtomW(name);
    const std::wstring caption = TakeAtom(static_cast<ATOM>(Query(kvn::TStateQuery::ControlCaption, asked)));
    ::GlobalDeleteAtom(asked);
    return caption;
}

// x and y are client coordinates of the main window; the result is the deepest child under that
// screen point.
HWND KvnProcess::WindowAt(int x, int y) const {
    POINT screen{x, y};
    ::ClientToScreen(main_, &screen);
    return kvtest::DeepestChildAt(main_, screen);
}

// Keys go straight to the window under the point, bypassing the input queue; lParam holds a repeat
// count of 1, and for key-up bits 30 and 31 (key was down, key released) are set too.
void KvnProcess::KeyAt(int x, int y, WORD key) const {
    HWND target = WindowAt(x, y);
    for (UINT msg : {WM_KEYDOWN, WM_KEYUP}) {
        DWORD_PTR result = 0;
        const LPARAM flags = msg == WM_KEYUP ? (LPARAM(3) << 30) | 1 : 1;
        ::SendMessageTimeoutW(target, msg, key, flags, SMTO_NORMAL, 10000, &result);
    }
}

// WM_SETTEXT is a system message, so the string is carried into the program's process by the
// system; the whole text is replaced in one step.
void KvnProcess::TypeAt(int x, int y, const std::wstring& text) const {
    SendWaiting(WindowAt(x, y), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The title must match exactly; the main window is never returned. The do-while checks at least
// once, even with a zero timeout.
HWND KvnProcess::WaitWindowTitled(const std::wstring& title, DWORD timeoutMs) const {
    const DWORD start = ::GetTickCount();
    do {
        for (HWND h : kvtest::TopLevelWindows(pid_))
            if (h != main_ && ::IsWindowVisible(h) && WindowText(h) == title) return h;
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

void KvnProcess::ClickAt(int x, int y, bool wait) const { ClickIn(main_, POINT{x, y}, wait); }

// The class filter picks the kind, such as "#32770" for dialogs or "#32768" for menus; any window
// marked as a main window is left out.
HWND KvnProcess::FindOtherWindow(DWORD timeoutMs, const wchar_t* className) const {
    return kvtest::FindVisibleWindow(pid_, timeoutMs, className,
                                     [this](HWND h) { return h == main_ || ::GetPropW(h, kvn::kMainWindowMark); });
}

// Searches every visible top-level window of the process, the main one included, for a visible
// child whose text matches exactly.
HWND KvnProcess::WaitForControl(const wchar_t* text, DWORD timeoutMs) const {
    DWORD start = ::GetTickCount();
    do {
        for (HWND h : kvtest::TopLevelWindows(pid_)) {
            if (!::IsWindowVisible(h)) continue;
            if (HWND found = FindChild(h, nullptr, text)) return found;
        }
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

// A final check after the timeout counts a page reached during the last pause.
bool KvnProcess::WaitForPage(int page, DWORD timeoutMs) const {
    DWORD start = ::GetTickCount();
    do {
        if (Page() == page) return true;
        ::Sleep(50);
    } while (::GetTickCount() - start < timeoutMs);
    return Page() == page;
}

// One remote block holds the LVITEMW and, right after it, a 1024-character buffer that the item's
// pszText points to. LVM_GETITEMTEXTW answers the number of characters copied, capped here at
// 1023. With columns = 2 each row comes back as {column 0, column 1}.
std::vector<std::vector<std::wstring>> KvnProcess::ListRows(HWND list, int columns) const {
    std::vector<std::vector<std::wstring>> rows;
    constexpr int kChars = 1024;
    RemoteMemory memory(process_.get(), sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    const int count = static_cast<int>(SendWaiting(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring> texts;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = memory.At<wchar_t>(sizeof(LVITEMW));
            item.cchTextMax = kChars;
            memory.Write(&item, sizeof(item));
            const auto n = static_cast<size_t>(SendWaiting(list, LVM_GETITEMTEXTW, row, memory.Param()));
            std::wstring text(std::min<size_t>(n, kChars - 1), L'\0');
            memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
            texts.push_back(std::move(text));
        }
        rows.push_back(std::move(texts));
    }
    return rows;
}

// The item rectangle's left field carries LVIR_BOUNDS in, as LVM_GETITEMRECT requires. Each x in
// the first 80 pixels of the row is hit-tested until one lands on the state icon (the check box);
// that x plus 8 goes deeper into the box, and {-1, -1} means none was found.
POINT KvnProcess::RowCheckBoxPoint(HWND list, int row) const {
    SendWaiting(list, LVM_ENSUREVISIBLE, row, FALSE);
    RemoteMemory memory(process_.get(), sizeof(LVHITTESTINFO) + sizeof(RECT));
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    memory.Write(&bounds, sizeof(bounds));
    SendWaiting(list, LVM_GETITEMRECT, row, memory.Param());
    memory.Read(&bounds, sizeof(bounds));
    const int y = (bounds.top + bounds.bottom) / 2;
    for (int x = bounds.left; x < bounds.left + 80; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = {x, y};
        memory.Write(&hit, sizeof(hit));
        SendWaiting(list, LVM_SUBITEMHITTEST, 0, memory.Param());
        memory.Read(&hit, sizeof(hit));
        if (hit.iItem == row && (hit.flags & LVHT_ONITEMSTATEICON)) return {x + 8, y};
    }
    return {-1, -1};
}

// The state-image bits are read before the click and polled afterwards, for up to 250 × 20 ms = 5
// s, until they change; a toggle that never shows fails the test.
void KvnProcess::ClickRowCheckBox(HWND list, int row) const {
    const POINT at = RowCheckBoxPoint(list, row);
    if (at.x < 0) {
        ADD_FAILURE() << "no check box in row " << row;
        return;
    }
    const LRESULT before = SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    // Posted as the system posts input; the list view's own click
    // handling must not wait on a sent message.
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    for (int i = 0; i < 250 && SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) == before; ++i)
        ::Sleep(20);
    EXPECT_NE(SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK), before) << "row " << row;
}

namespace {
// The middle of a row's text, brought into view, as a mouse message's point.
LPARAM RowTextMiddle(HANDLE process, HWND list, int row) {
    // Uses the label rectangle, in the list's client coordinates, which is what mouse messages to
    // the list expect.
    SendWaiting(list, LVM_ENSUREVISIBLE, row, FALSE);
    RemoteMemory memory(process, sizeof(RECT));
    RECT label{LVIR_LABEL, 0, 0, 0};
    memory.Write(&label, sizeof(label));
    SendWaiting(list, LVM_GETITEMRECT, row, memory.Param());
    memory.Read(&label, sizeof(label));
    return MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
}
} // namespace

// Waits up to 5 s for the row to become selected, then checks it.
void KvnProcess::ClickRow(HWND list, int row) const {
    const LPARAM at = RowTextMiddle(process_.get(), list, row);
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(list, WM_LBUTTONUP, 0, at);
    for (int i = 0; i < 250 && !(SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED); ++i)
        ::Sleep(20);
    EXPECT_TRUE(SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) << "row " << row;
}

// Posts the sequence the system produces for a double-click (down, up, double-click, up) and
// returns without waiting for any of it.
void KvnProcess::DoubleClickRow(HWND list, int row) const {
    const LPARAM at = RowTextMiddle(process_.get(), list, row);
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        ::PostMessageW(list, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
}

// iImage is preset to -1 in the remote copy, so a query that fails reads back -1.
int KvnProcess::RowImage(HWND list, int row) const {
    RemoteMemory memory(process_.get(), sizeof(LVITEMW));
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = -1;
    memory.Write(&item, sizeof(item));
    SendWaiting(list, LVM_GETITEMW, 0, memory.Param());
    memory.Read(&item, sizeof(item));
    return item.iImage;
}

namespace {

// The folder browser's tree, read and steered through the program's memory.
class BrowserTree {
public:
    // One remote block holds the TVITEMW and a 260-character text buffer after it.
    BrowserTree(HANDLE process, HWND tree) : tree_(tree), memory_(process, sizeof(TVITEMW) + kChars * sizeof(wchar_t)) {}

    HTREEITEM Caret() const { return Next(nullptr, TVGN_CARET); }
    HTREEITEM Next(HTREEITEM item, UINT how) const {
        return reinterpret_cast<HTREEITEM>(SendWaiting(tree_, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    // The remote buffer is cleared first so a failed query reads back empty; the last character is
    // not read back, so the local terminator always stays.
    std::wstring Text(HTREEITEM item) const {
        if (!item) return L"";
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = memory_.At<wchar_t>(sizeof(TVITEMW));
        tv.cchTextMax = kChars;
        wchar_t text[kChars] = {};
        memory_.Write(&tv, sizeof(tv));
        memory_.Write(text, sizeof(text), sizeof(TVITEMW));
        SendWaiting(tree_, TVM_GETITEMW, 0, memory_.Param());
        memory_.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(TVITEMW));
        return text;
    }
    // Expanding can list folders on disk, so that send may wait up to 60 s. Only direct children
    // of parent are compared.
    HTREEITEM Child(HTREEITEM parent, const std::wstring& text, bool expand) const {
        if (expand) SendWaiting(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent), 60000);
        for (HTREEITEM c = Next(parent, TVGN_CHILD); c; c = Next(c, TVGN_NEXT))
            if (kv::SameText(Text(c), text)) return c;
        return nullptr;
    }
    // An item of that text below an expanded item under `parent`, whose
    // parent item is named `parentText` (any parent when empty).
    HTREEITEM FindShown(HTREEITEM parent, const std::wstring& text, const std::wstring& parentText) const {
        // Depth first, descending only into items already expanded, so no branch is expanded by
        // the search.
        for (HTREEITEM c = Next(parent, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) {
            if (kv::SameText(Text(c), text) && (parentText.empty() || kv::SameText(Text(parent), parentText)))
                return c;
            const auto state = SendWaiting(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(c), TVIS_EXPANDED);
            if (state & TVIS_EXPANDED)
                if (HTREEITEM found = FindShown(c, text, parentText)) return found;
        }
        return nullptr;
    }
    void Select(HTREEITEM item) const { SendWaiting(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }

private:
    // Enough for a MAX_PATH name with its terminator.
    static constexpr int kChars = 260;
    HWND tree_;
    RemoteMemory memory_;
};

// Splits on backslashes and drops empty parts: "C:\Users\me\" gives {"C:", "Users", "me"}, and an
// empty path gives none.
std::vector<std::wstring> PathParts(const std::wstring& path) {
    std::vector<std::wstring> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find(L'\\', at);
        if (end == std::wstring::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

} // namespace

bool KvnProcess::ChooseInFolderBrowser(const std::wstring& folder, DWORD timeoutMs) const {
    // The folder browser is looked up as a dialog other than the main window.
    return ChooseInFolderBrowserOf(process_.get(), FindOtherWindow(timeoutMs, L"#32770"), folder, timeoutMs);
}

bool ChooseInFolderBrowserOf(HANDLE process, HWND browser, const std::wstring& folder, DWORD timeoutMs) {
    // A missing browser or tree fails the test with the reason and returns false.
    HWND treeWindow = browser ? FindChild(browser, WC_TREEVIEWW, nullptr) : nullptr;
    if (!treeWindow) {
        ADD_FAILURE() << (browser ? "no tree in the folder browser" : "no folder browser");
        return false;
    }
    const BrowserTree tree(process, treeWindow);
    const std::vector<std::wstring> parts = PathParts(folder);
    // The browser is asked to open the path; it gets as far as it can (Wine
    // stops at a folder whose name begins with a sibling's), and the rest is
    // opened in the tree by hand, as a user would.
    const size_t bytes = (folder.size() + 1) * sizeof(wchar_t);
    // BFFM_SETSELECTIONW with wParam TRUE takes a path pointer in the browser's own process, so
    // the path and its terminator are copied there.
    RemoteMemory path(process, bytes);
    path.Write(folder.c_str(), bytes);
    SendWaiting(browser, BFFM_SETSELECTIONW, TRUE, path.Param(), timeoutMs);
    // Nothing more to do when the browser already selected the last part.
    if (!kv::SameText(tree.Text(tree.Caret()), parts.back())) {
        HTREEITEM item = nullptr;
        size_t next = parts.size();
        // From the deepest part upwards, looks for one already shown under its own parent name;
        // part 0 is never looked for. For {C:, Users, me, Docs}: "Docs" under "me" is missed, "me"
        // under "Users" is found, and next becomes 3.
        for (size_t i = parts.size() - 1; i >= 1 && !item; --i) {
            item = tree.FindShown(TVI_ROOT, parts[i], i >= 2 ? parts[i - 1] : L"");
            next = i + 1;
        }
        // Opens the remaining parts one level at a time; a part that cannot be found ends the walk
        // and leaves the selection as it was.
        for (; item && next < parts.size(); ++next) item = tree.Child(item, parts[next], true);
        if (item) tree.Select(item);
    }
    const std::wstring caret = tree.Text(tree.Caret());
    if (!kv::SameText(caret, parts.back())) {
        ADD_FAILURE() << "the folder browser shows \"" << kv::WideToAnsi(caret) << "\" selected, not \""
                      << kv::WideToAnsi(parts.back()) << "\"";
        return false;
    }
    // The OK click is posted so this thread never waits on the dialog closing, then up to 500 × 20
    // ms = 10 s are allowed for it to go away.
    ClickControl(::GetDlgItem(browser, IDOK), false);
    for (int i = 0; i < 500 && ::IsWindow(browser) && ::IsWindowVisible(browser); ++i) ::Sleep(20);
    return !::IsWindowVisible(browser);
}

// Counts the windows TopLevelWindows lists for 0 that carry the main-window property.
int CountMainWindows() {
    int n = 0;
    for (HWND h : kvtest::TopLevelWindows(0))
        if (::GetPropW(h, kvn::kMainWindowMark)) ++n;
    return n;
}

// Creates the key under HKEY_CURRENT_USER if missing; an empty name writes the key's default
// value. The size counts the terminating null, and the result of the write itself is not checked.
void SetUserValue(const std::wstring& key, const wchar_t* name, const std::wstring& text, DWORD type) {
    kv::RegKey k;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(),
                                nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(k.get(), *name ? name : nullptr, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Any value type counts; an empty name checks the key's default value.
bool HasUserValue(const std::wstring& key, const wchar_t* name) {
    return ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), *name ? name : nullptr, RRF_RT_ANY, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS;
}

namespace {
// Where the shell looks up the user's folders: the first names them, the
// second keeps what the shell answered last.
constexpr const wchar_t* kShellFolderKeys[] = {
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
} // namespace

// For each key, records whether the value existed, its type and its unexpanded text (RRF_NOEXPAND
// keeps forms like %USERPROFILE%) before writing the new folder with the same type, or REG_SZ when
// there was none. saved_[i] belongs to kShellFolderKeys[i].
ShellFolderRedirect::ShellFolderRedirect(const wchar_t* name, const std::wstring& folder) : name_(name) {
    for (const wchar_t* key : kShellFolderKeys) {
        Saved saved;
        wchar_t old[MAX_PATH] = {};
        DWORD bytes = sizeof(old);
        saved.had = ::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                   &saved.type, old, &bytes) == ERROR_SUCCESS;
        saved.text = old;
        saved_.push_back(saved);
        SetUserValue(key, name, folder, saved.had ? saved.type : REG_SZ);
    }
}

// Puts back each saved value, or deletes it when it did not exist before.
ShellFolderRedirect::~ShellFolderRedirect() {
    for (size_t i = 0; i < saved_.size(); ++i) {
        if (saved_[i].had) SetUserValue(kShellFolderKeys[i], name_, saved_[i].text, saved_[i].type);
        else ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolderKeys[i], name_);
    }
}

// The point goes to the deepest child under it, in that child's client coordinates, so a click
// over a control inside a panel reaches the control. The mouse move comes first, as a real pointer
// would arrive before pressing.
void ClickIn(HWND window, POINT client, bool wait) {
    POINT screen = client;
    ::ClientToScreen(window, &screen);
    const HWND target = kvtest::DeepestChildAt(window, screen);
    POINT p = screen;
    ::ScreenToClient(target, &p);
    LPARAM at = MAKELPARAM(p.x, p.y);
    const std::pair<UINT, WPARAM> steps[] = {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
    for (auto [msg, keys] : steps) {
        // Sent, not posted: a sent message is handled before anything posted,
        // so the state read next is the one after the click.
        if (wait) SendWaiting(target, msg, keys, at);
        else ::PostMessageW(target, msg, keys, at);
    }
}

// Clicks the middle of the control's client area.
void ClickControl(HWND control, bool wait) {
    ASSERT_TRUE(control);
    RECT r;
    ::GetClientRect(control, &r);
    ClickIn(control, POINT{r.right / 2, r.bottom / 2}, wait);
}

// Class names compare case-insensitively and texts exactly; an empty text matches any, but the
// class is always compared. Enumeration is never stopped, so every match is collected.
std::vector<HWND> VisibleChildren(HWND parent, std::wstring_view className, std::wstring_view text) {
    struct Ctx {
        std::wstring_view cls, text;
        std::vector<HWND> found;
    } ctx{className, text, {}};
    ::EnumChildWindows(parent, [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        wchar_t cls[128] = {};
        ::GetClassNameW(h, cls, 128);
        if (::IsWindowVisible(h) && _wcsicmp(cls, std::wstring(c->cls).c_str()) == 0 &&
            (c->text.empty() || WindowText(h) == c->text))
            c->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

// The first match in enumeration order, or null.
HWND FindVisibleChild(HWND parent, std::wstring_view className, std::wstring_view text) {
    std::vector<HWND> found = VisibleChildren(parent, className, text);
    return found.empty() ? nullptr : found.front();
}

// Edit controls are skipped, so a text box holding the caption is not taken; any other visible
// class can match. Texts are read up to 127 characters and compared exactly.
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

// Unlike ClickIn, the messages go to window itself at the given client point, without looking for
// a child there.
void ClickWindowAt(HWND window, POINT client, bool wait) {
    const LPARAM at = MAKELPARAM(client.x, client.y);
    const std::pair<UINT, WPARAM> steps[] = {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
    for (auto [msg, keys] : steps) {
        if (wait) {
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(window, msg, keys, at, SMTO_NORMAL, 10000, &result);
        } else {
            ::PostMessageW(window, msg, keys, at);
        }
    }
}

void ClickWindow(HWND window, bool wait) {
    RECT r{};
    ::GetClientRect(window, &r);
    ClickWindowAt(window, {r.right / 2, r.bottom / 2}, wait);
}

// Uses real input, so the point must not be covered: if the top-level window under it is not the
// target's own, the test fails instead of clicking something else.
void UserClick(HWND window, POINT client) {
    ASSERT_TRUE(window && ::IsWindowVisible(window)) << "no window to click";
    POINT screen = client;
    ::ClientToScreen(window, &screen);
    // Where a user's pointer lands: the window must be the one seen there.
    const HWND root = ::GetAncestor(window, GA_ROOT);
    const HWND there = ::WindowFromPoint(screen);
    ASSERT_EQ(there ? ::GetAncestor(there, GA_ROOT) : nullptr, root)
        << "\"" << kv::WideToAnsi(WindowText(there)) << "\" lies over the point " << screen.x << "," << screen.y
        << " of \"" << kv::WideToAnsi(WindowText(root)) << "\"";
    kvtest::UserClickAtScreen(screen);
}

void UserClickControl(HWND control) {
    ASSERT_TRUE(control) << "no control to click";
    RECT r{};
    ::GetClientRect(control, &r);
    UserClick(control, POINT{r.right / 2, r.bottom / 2});
}

void UserKey(WORD vk) { kvtest::UserKeyPress(vk); }

// Clicks with real input, where Press sends window messages.
void UserPress(const KvnProcess& kvn, const std::wstring& caption) {
    HWND control = kvn.WaitForControl(caption.c_str());
    ASSERT_TRUE(control) << "no control \"" << kv::WideToAnsi(caption) << "\"";
    UserClickControl(control);
}

namespace {
// A block of memory in the process that owns a window, freed when it goes.
class RemoteBlock {
public:
    // Opens its own handle to the window's process, with just the rights allocation, reading and
    // writing need; the handle closes with the block.
    RemoteBlock(HWND window, size_t size) : size_(size) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        process_.reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (process_) address_ = ::VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBlock() {
        if (address_) ::VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    // False when the process could not be opened or the memory not allocated; callers check this
    // before any read or write.
    explicit operator bool() const { return address_ != nullptr; }
    char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(size_t offset, const void* data, size_t n) const {
        return ::WriteProcessMemory(process_.get(), at(offset), data, n, nullptr);
    }
    bool Read(size_t offset, void* data, size_t n) const {
        return ::ReadProcessMemory(process_.get(), at(offset), data, n, nullptr);
    }

private:
    kv::UniqueHandle process_;
    void* address_ = nullptr;
    size_t size_;
};

// Like SendWaiting, with the 10 s timeout fixed.
LRESULT SendWait(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, msg, wp, lp, SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}
} // namespace

// The text buffer sits at offset 256, past the LVITEMW; the copied count is kept within 0..1023. A
// failed write ends the loop and returns the rows read so far.
std::vector<std::wstring> ListViewTexts(HWND list, int column) {
    std::vector<std::wstring> texts;
    constexpr size_t kChars = 1024, kTextAt = 256;
    RemoteBlock block(list, kTextAt + kChars * sizeof(wchar_t));
    if (!block) return texts;
    const int count = static_cast<int>(SendWait(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = reinterpret_cast<wchar_t*>(block.at(kTextAt));
        item.cchTextMax = kChars;
        wchar_t buf[kChars] = {};
        if (!block.Write(0, &item, sizeof item)) break;
        const LRESULT n = SendWait(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(block.at(0)));
        block.Read(kTextAt, buf, sizeof buf);
        texts.emplace_back(buf, static_cast<size_t>(std::max<LRESULT>(0, std::min<LRESULT>(n, kChars - 1))));
    }
    return texts;
}

// Counts the header's items; 0 when the list has no header.
int ListViewColumns(HWND list) {
    const auto header = reinterpret_cast<HWND>(SendWait(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendWait(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Adds widths of columns 0 to lastColumn, so widths 100 and 150 give 250 for lastColumn 1.
int ListViewColumnsEnd(HWND list, int lastColumn) {
    int end = 0;
    for (int c = 0; c <= lastColumn; ++c) end += static_cast<int>(SendWait(list, LVM_GETCOLUMNWIDTH, c, 0));
    return end;
}

// When no vertical scroll bar shows, its width is taken off, giving the room left once one
// appears: a 500-pixel client with a 17-pixel scroll bar gives 483.
int ListViewColumnRoom(HWND list) {
    RECT client{};
    ::GetClientRect(list, &client);
    const bool vertical = ::GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL;
    return client.right - client.left - (vertical ? 0 : ::GetSystemMetrics(SM_CXVSCROLL));
}

// Returns the first column whose header shows a sort arrow, or -1 when there is no header, no
// block, a failed step, or no sorted column.
int ListViewSortColumn(HWND list) {
    const auto header = reinterpret_cast<HWND>(SendWait(list, LVM_GETHEADER, 0, 0));
    RemoteBlock block(list, sizeof(HDITEMW));
    if (!header || !block) return -1;
    const int count = static_cast<int>(SendWait(header, HDM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < count; ++c) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!block.Write(0, &item, sizeof item) ||
            !SendWait(header, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(block.at(0))) ||
            !block.Read(0, &item, sizeof item))
            return -1;
        if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) return c;
    }
    return -1;
}

// The label rectangle in the list's client coordinates; an empty RECT when the block or the query
// fails.
RECT ListViewRowRect(HWND list, int row) {
    RECT r{LVIR_LABEL, 0, 0, 0};
    RemoteBlock block(list, sizeof r);
    if (!block || !block.Write(0, &r, sizeof r)) return {};
    if (!SendWait(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(block.at(0)))) return {};
    block.Read(0, &r, sizeof r);
    return r;
}

// The first row whose text in ListViewTexts' default column matches exactly, or -1.
int ListViewRow(HWND list, std::wstring_view text) {
    std::vector<std::wstring> texts = ListViewTexts(list);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return static_cast<int>(i);
    return -1;
}

// The condition is checked before the clock, so one that already holds returns true even with a
// zero timeout; the unsigned difference stays right across a GetTickCount wrap.
bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (holds()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
}

// Keeps at most the first 511 characters.
std::wstring WindowText(HWND window) {
    wchar_t buf[512] = {};
    int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// Every descendant counts, hidden ones included, each followed by a newline.
std::wstring ChildTexts(HWND box) {
    std::wstring text;
    ::EnumChildWindows(box, [](HWND child, LPARAM lp) -> BOOL {
        *reinterpret_cast<std::wstring*>(lp) += WindowText(child) + L"\n";
        return TRUE;
    }, reinterpret_cast<LPARAM>(&text));
    return text;
}

void Press(const KvnProcess& kvn, const std::wstring& caption, bool wait) {
    HWND button = kvn.WaitForControl(caption.c_str());
    ASSERT_TRUE(button) << kv::WideToAnsi(caption);
    ClickControl(button, wait);
}

// The button text comes from the language file; the click is posted, then up to WaitUntil's
// default timeout is allowed for the question to go.
void Answer(const KvnProcess& kvn, const ProgramFolder& program, bool yes) {
    HWND button = kvn.WaitForControl(program.Caption(yes ? L"btnYes" : L"btnNo").c_str());
    ASSERT_TRUE(button) << "no question";
    ClickControl(button, false);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(button) || !::IsWindowVisible(button); }));
}

// Goes through the program's pages by clicking fixed points, then requires the scan results page.
void ScanJunk(const KvnProcess& kvn) {
    kvn.ClickAt(Tile(40, 56).x, Tile(40, 56).y);   // clean my computer
    kvn.ClickAt(Tile(40, 20).x, Tile(40, 20).y);   // junk files
    kvn.ClickAt(kNext.x, kNext.y);
    kvn.ClickAt(kNext.x, kNext.y);                 // the scan runs inside this click
    ASSERT_EQ(kvn.Page(), kvn::PageIndex(kvn::TPage::ScanResults));
}

// Rows are {name, folder}; each row whose folder, backslash and name equal a wanted path gets its
// box clicked. A path matching no row, or two rows, makes the count differ and fails the test.
void Tick(const KvnProcess& kvn, const std::vector<std::wstring>& paths) {
    HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    ASSERT_TRUE(list);
    const auto rows = kvn.ListRows(list, 2);
    int ticked = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        for (const std::wstring& path : paths)
            if (kv::SameText(kv::IncludeBackslash(rows[i][1]) + rows[i][0], path)) {
                kvn.ClickRowCheckBox(list, static_cast<int>(i));
                ++ticked;
            }
    ASSERT_EQ(ticked, static_cast<int>(paths.size()));
}

// The Clean All menu appears as a "#32768" popup; with nothing highlighted, the first Down
// highlights item 0, so way + 1 presses and Return choose item way, and the question that follows
// is answered yes.
void Clean(const KvnProcess& kvn, const ProgramFolder& program, int way) {
    Press(kvn, program.Caption(L"btnScanResultsCleanAll"));
    HWND menu = kvn.FindOtherWindow(20000, L"#32768");
    ASSERT_TRUE(menu) << "no menu";
    for (int i = 0; i <= way; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    Answer(kvn, program, true);
}

} // namespace kvntest
