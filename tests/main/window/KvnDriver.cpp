#include "KvnDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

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

void KvnProcess::ClickAt(int x, int y, bool wait) const {
    POINT screen{x, y};
    ::ClientToScreen(main_, &screen);
    // The deepest visible child window under the point.
    HWND target = main_;
    for (;;) {
        POINT p = screen;
        ::ScreenToClient(target, &p);
        HWND child = ::ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target) break;
        target = child;
    }
    POINT p = screen;
    ::ScreenToClient(target, &p);
    // Sent, not posted: a sent message is handled before anything posted,
    // so the state read next is the one after the click.
    ClickWindowAt(target, p, wait);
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

HWND FindVisibleChild(HWND parent, std::wstring_view className, std::wstring_view text) {
    std::vector<HWND> found = VisibleChildren(parent, className, text);
    return found.empty() ? nullptr : found.front();
}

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

namespace {
// A block of memory in the process that owns a window, freed when it goes.
class RemoteBlock {
public:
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

LRESULT SendWait(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, msg, wp, lp, SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}
} // namespace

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

RECT ListViewRowRect(HWND list, int row) {
    RECT r{LVIR_LABEL, 0, 0, 0};
    RemoteBlock block(list, sizeof r);
    if (!block || !block.Write(0, &r, sizeof r)) return {};
    if (!SendWait(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(block.at(0)))) return {};
    block.Read(0, &r, sizeof r);
    return r;
}

int ListViewRow(HWND list, std::wstring_view text) {
    std::vector<std::wstring> texts = ListViewTexts(list);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return static_cast<int>(i);
    return -1;
}

bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (holds()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(50);
    }
}

std::wstring WindowText(HWND window) {
    wchar_t buf[512] = {};
    int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace kvntest
