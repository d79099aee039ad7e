#include "KvnDriver.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace kvntest {

namespace {
UINT QueryMessage() {
    static const UINT msg = ::RegisterWindowMessageW(kvn::kStateQueryMessage);
    return msg;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
    struct Ctx {
        DWORD pid;
        std::vector<HWND> found;
    } ctx{pid, {}};
    ::EnumWindows([](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (c->pid == 0 || owner == c->pid) c->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

// Waits until the program's thread has handled everything posted before.
void Sync(HWND window) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

LRESULT SendWaiting(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, msg, wp, lp, SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}

// Memory in the program's process, for the messages whose arguments point
// into the receiver's memory (list views, the folder browser).
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, size_t size)
        : process_(process), at_(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        EXPECT_TRUE(at_) << "no memory in the program, error " << ::GetLastError();
    }
    ~RemoteMemory() {
        if (at_) ::VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    template <typename T = void>
    T* At(size_t offset = 0) const {
        return reinterpret_cast<T*>(static_cast<char*>(at_) + offset);
    }
    LPARAM Param() const { return reinterpret_cast<LPARAM>(at_); }
    void Write(const void* data, size_t size, size_t offset = 0) const {
        SIZE_T done = 0;
        ::WriteProcessMemory(process_, At(offset), data, size, &done);
    }
    void Read(void* data, size_t size, size_t offset = 0) const {
        SIZE_T done = 0;
        ::ReadProcessMemory(process_, At(offset), data, size, &done);
    }

private:
    HANDLE process_;
    void* at_;
};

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

ProgramFolder::ProgramFolder() : path_(scratch_ / L"Program\\") {
    kvtest::CopyTree(kvtest::BuiltProgramFolder(), path_);
}

KvnProcess::KvnProcess(const std::wstring& programFolder) {
    std::wstring exe = programFolder + L"kvn.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, programFolder.c_str(), &si,
                          &pi)) {
        ADD_FAILURE() << "cannot start kvn.exe, error " << ::GetLastError();
        return;
    }
    ::CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    pid_ = pi.dwProcessId;
}

KvnProcess::~KvnProcess() {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    for (HWND h : TopLevelWindows(pid_))
        if (h != main_ && ::IsWindowVisible(h)) ::PostMessageW(h, WM_CLOSE, 0, 0);
    if (main_) ::PostMessageW(main_, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

HWND KvnProcess::WaitMainWindow(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    while (!main_ && ::GetTickCount() - start < timeoutMs) {
        for (HWND h : TopLevelWindows(pid_))
            if (::GetPropW(h, kvn::kMainWindowMark) && ::IsWindowVisible(h)) main_ = h;
        if (!main_) {
            if (!process_ || ::WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0) break;
        }
    }
    if (main_) Sync(main_);
    return main_;
}

DWORD KvnProcess::WaitExit(DWORD timeoutMs) {
    if (!process_ || ::WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

LRESULT KvnProcess::Query(kvn::TStateQuery what) const {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!main_ || !::SendMessageTimeoutW(main_, QueryMessage(), static_cast<WPARAM>(what), 0, SMTO_NORMAL, 10000,
                                         &result))
        return -1;
    return static_cast<LRESULT>(result);
}

std::wstring KvnProcess::Title() const {
    auto atom = static_cast<ATOM>(Query(kvn::TStateQuery::Title));
    if (!atom) return L"";
    wchar_t buf[256] = {};
    UINT n = ::GlobalGetAtomNameW(atom, buf, 256);
    ::GlobalDeleteAtom(atom);
    return std::wstring(buf, n);
}

void KvnProcess::ClickAt(int x, int y, bool wait) const { ClickIn(main_, POINT{x, y}, wait); }

HWND KvnProcess::FindOtherWindow(DWORD timeoutMs, const wchar_t* className) const {
    DWORD start = ::GetTickCount();
    do {
        for (HWND h : TopLevelWindows(pid_)) {
            if (h == main_ || !::IsWindowVisible(h) || ::GetPropW(h, kvn::kMainWindowMark)) continue;
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            if (className && std::wstring_view(cls) != className) continue;
            RECT r;
            ::GetWindowRect(h, &r);
            if (r.right - r.left > 1 && r.bottom - r.top > 1) return h;
        }
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

HWND KvnProcess::WaitForControl(const wchar_t* text, DWORD timeoutMs) const {
    DWORD start = ::GetTickCount();
    do {
        for (HWND h : TopLevelWindows(pid_)) {
            if (!::IsWindowVisible(h)) continue;
            if (HWND found = FindChild(h, nullptr, text)) return found;
        }
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

bool KvnProcess::WaitForPage(int page, DWORD timeoutMs) const {
    DWORD start = ::GetTickCount();
    do {
        if (Page() == page) return true;
        ::Sleep(50);
    } while (::GetTickCount() - start < timeoutMs);
    return Page() == page;
}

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

void KvnProcess::ClickRowCheckBox(HWND list, int row) const {
    SendWaiting(list, LVM_ENSUREVISIBLE, row, FALSE);
    RemoteMemory memory(process_.get(), sizeof(LVHITTESTINFO) + sizeof(RECT));
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    memory.Write(&bounds, sizeof(bounds));
    SendWaiting(list, LVM_GETITEMRECT, row, memory.Param());
    memory.Read(&bounds, sizeof(bounds));
    const int y = (bounds.top + bounds.bottom) / 2;
    const LRESULT before = SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    for (int x = bounds.left; x < bounds.left + 80; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = {x, y};
        memory.Write(&hit, sizeof(hit));
        SendWaiting(list, LVM_SUBITEMHITTEST, 0, memory.Param());
        memory.Read(&hit, sizeof(hit));
        if (hit.iItem != row || !(hit.flags & LVHT_ONITEMSTATEICON)) continue;
        // Posted as the system posts input; the list view's own click
        // handling must not wait on a sent message.
        const LPARAM at = MAKELPARAM(x + 8, y);
        ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(list, WM_LBUTTONUP, 0, at);
        for (int i = 0; i < 250 && SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) == before; ++i)
            ::Sleep(20);
        EXPECT_NE(SendWaiting(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK), before) << "row " << row;
        return;
    }
    ADD_FAILURE() << "no check box in row " << row;
}

bool KvnProcess::ChooseInFolderBrowser(const std::wstring& folder, DWORD timeoutMs) const {
    HWND browser = FindOtherWindow(timeoutMs, L"#32770");
    HWND tree = browser ? FindChild(browser, WC_TREEVIEWW, nullptr) : nullptr;
    if (!tree) return false;
    // The browser fills its tree as it opens: the selection is asked for
    // until the tree shows the folder selected.
    const std::wstring name = folder.substr(folder.find_last_of(L'\\') + 1);
    constexpr int kChars = 260;
    const size_t pathBytes = (folder.size() + 1) * sizeof(wchar_t);
    RemoteMemory memory(process_.get(), pathBytes + sizeof(TVITEMW) + kChars * sizeof(wchar_t));
    memory.Write(folder.c_str(), pathBytes);
    bool selected = false;
    for (DWORD start = ::GetTickCount(); !selected && ::GetTickCount() - start < timeoutMs; ::Sleep(50)) {
        SendWaiting(browser, BFFM_SETSELECTIONW, TRUE, memory.Param());
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = reinterpret_cast<HTREEITEM>(SendWaiting(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        item.pszText = memory.At<wchar_t>(pathBytes + sizeof(TVITEMW));
        item.cchTextMax = kChars;
        if (!item.hItem) continue;
        memory.Write(&item, sizeof(item), pathBytes);
        SendWaiting(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.At(pathBytes)));
        wchar_t text[kChars] = {};
        memory.Read(text, sizeof(text) - sizeof(wchar_t), pathBytes + sizeof(TVITEMW));
        selected = name == text;
    }
    if (!selected) return false;
    ClickControl(::GetDlgItem(browser, IDOK), false);
    for (int i = 0; i < 500 && ::IsWindow(browser) && ::IsWindowVisible(browser); ++i) ::Sleep(20);
    return !::IsWindowVisible(browser);
}

int CountMainWindows() {
    int n = 0;
    for (HWND h : TopLevelWindows(0))
        if (::GetPropW(h, kvn::kMainWindowMark)) ++n;
    return n;
}

void SetUserValue(const std::wstring& key, const wchar_t* name, const std::wstring& text, DWORD type) {
    kv::RegKey k;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(),
                                nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(k.get(), *name ? name : nullptr, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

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

ShellFolderRedirect::~ShellFolderRedirect() {
    for (size_t i = 0; i < saved_.size(); ++i) {
        if (saved_[i].had) SetUserValue(kShellFolderKeys[i], name_, saved_[i].text, saved_[i].type);
        else ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolderKeys[i], name_);
    }
}

void ClickIn(HWND window, POINT client, bool wait) {
    POINT screen = client;
    ::ClientToScreen(window, &screen);
    // The deepest visible child window under the point.
    HWND target = window;
    for (;;) {
        POINT p = screen;
        ::ScreenToClient(target, &p);
        HWND child = ::ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target) break;
        target = child;
    }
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

void ClickControl(HWND control, bool wait) {
    ASSERT_TRUE(control);
    RECT r;
    ::GetClientRect(control, &r);
    ClickIn(control, POINT{r.right / 2, r.bottom / 2}, wait);
}

HWND FindVisibleChild(HWND parent, const wchar_t* className, const wchar_t* text) {
    return FindChild(parent, className, text);
}

std::wstring WindowText(HWND window) {
    wchar_t buf[512] = {};
    int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace kvntest
