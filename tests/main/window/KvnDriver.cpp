#include "KvnDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/Strings.h"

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

LRESULT KvnProcess::Query(kvn::TStateQuery what, LPARAM arg) const {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!main_ || !::SendMessageTimeoutW(main_, QueryMessage(), static_cast<WPARAM>(what), arg, SMTO_NORMAL, 10000,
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

HWND KvnProcess::ChildAt(int x, int y) const {
    POINT screen{x, y};
    ::ClientToScreen(main_, &screen);
    HWND target = main_;
    for (;;) {
        POINT p = screen;
        ::ScreenToClient(target, &p);
        HWND child = ::ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target) break;
        target = child;
    }
    return target;
}

void KvnProcess::TypeAt(int x, int y, const std::wstring& text) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(ChildAt(x, y), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 10000,
                          &result);
}

HWND KvnProcess::WaitWindowTitled(const std::wstring& title, DWORD timeoutMs) const {
    const DWORD start = ::GetTickCount();
    do {
        for (HWND h : TopLevelWindows(pid_))
            if (h != main_ && ::IsWindowVisible(h) && WindowText(h) == title) return h;
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

namespace {
// A tree view of another process, read through memory placed there.
class RemoteTree {
public:
    RemoteTree(DWORD pid, HWND tree)
        : tree_(tree), process_(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)) {
        if (process_) memory_ = ::VirtualAllocEx(process_.get(), nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteTree() {
        if (memory_) ::VirtualFreeEx(process_.get(), memory_, 0, MEM_RELEASE);
    }
    // The root (parent nullptr), or the child of an opened parent whose text
    // holds part, letter case ignored; nullptr when none does.
    HTREEITEM Child(HTREEITEM parent, const std::wstring& part) {
        if (!memory_) return nullptr;
        if (!parent) return reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        ::SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        auto item = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
        for (; item; item = reinterpret_cast<HTREEITEM>(
                         ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
            if (kv::LowerCase(Text(item)).find(kv::LowerCase(part)) != std::wstring::npos) return item;
        }
        return nullptr;
    }

private:
    std::wstring Text(HTREEITEM item) {
        auto* remoteText = static_cast<char*>(memory_) + 512;
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = reinterpret_cast<wchar_t*>(remoteText);
        tv.cchTextMax = 1000;
        ::WriteProcessMemory(process_.get(), memory_, &tv, sizeof tv, nullptr);
        ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory_));
        wchar_t text[1000] = {};
        ::ReadProcessMemory(process_.get(), remoteText, text, sizeof text - sizeof(wchar_t), nullptr);
        return text;
    }
    HWND tree_;
    kv::UniqueHandle process_;
    void* memory_ = nullptr;
};

} // namespace

void KvnProcess::PickFolder(int x, int y, const std::wstring& folder) const {
    ClickAt(x, y, false);
    HWND dialog = FindOtherWindow(20000, L"#32770");
    ASSERT_TRUE(dialog) << "no folder browser";
    HWND tree = ::FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    ASSERT_TRUE(tree);
    RemoteTree remote(pid_, tree);
    HTREEITEM item = remote.Child(nullptr, L"");   // the desktop
    std::vector<std::wstring> steps = {L"My Computer", L"(C:)"};
    for (size_t p = 3, n; p < folder.size(); p = n + 1) {
        n = folder.find(L'\\', p);
        if (n == std::wstring::npos) n = folder.size();
        steps.push_back(folder.substr(p, n - p));
    }
    for (const std::wstring& step : steps) {
        ASSERT_TRUE(item) << "no " << kv::WideToUtf8(step);
        item = remote.Child(item, step);
    }
    ASSERT_TRUE(item) << "the folder is not in the browser";
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 500 && ::IsWindow(dialog); ++i) ::Sleep(20);
}

void KvnProcess::ClickAt(int x, int y, bool wait) const {
    POINT screen{x, y};
    ::ClientToScreen(main_, &screen);
    HWND target = ChildAt(x, y);
    POINT p = screen;
    ::ScreenToClient(target, &p);
    LPARAM at = MAKELPARAM(p.x, p.y);
    const std::pair<UINT, WPARAM> steps[] = {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
    for (auto [msg, keys] : steps) {
        // Sent, not posted: a sent message is handled before anything posted,
        // so the state read next is the one after the click.
        if (wait) {
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(target, msg, keys, at, SMTO_NORMAL, 10000, &result);
        } else {
            ::PostMessageW(target, msg, keys, at);
        }
    }
}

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

int CountMainWindows() {
    int n = 0;
    for (HWND h : TopLevelWindows(0))
        if (::GetPropW(h, kvn::kMainWindowMark)) ++n;
    return n;
}

std::wstring WindowText(HWND window) {
    wchar_t buf[512] = {};
    int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace kvntest
