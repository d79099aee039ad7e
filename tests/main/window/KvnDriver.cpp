#include "KvnDriver.h"

#include <gtest/gtest.h>

#include "support/ProgramWindows.h"

namespace kvntest {

namespace {
UINT QueryMessage() {
    static const UINT msg = ::RegisterWindowMessageW(kvn::kStateQueryMessage);
    return msg;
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
    kvtest::StartedProgram started = kvtest::StartProgram(programFolder, L"kvn.exe");
    process_ = std::move(started.process);
    pid_ = started.pid;
}

KvnProcess::~KvnProcess() {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return;
    for (HWND h : kvtest::TopLevelWindows(pid_))
        if (h != main_ && ::IsWindowVisible(h)) ::PostMessageW(h, WM_CLOSE, 0, 0);
    if (main_) ::PostMessageW(main_, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 99);
    ::WaitForSingleObject(process_.get(), 5000);
}

HWND KvnProcess::WaitMainWindow(DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    while (!main_ && ::GetTickCount() - start < timeoutMs) {
        for (HWND h : kvtest::TopLevelWindows(pid_))
            if (::GetPropW(h, kvn::kMainWindowMark) && ::IsWindowVisible(h)) main_ = h;
        if (!main_) {
            if (!process_ || ::WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0) break;
        }
    }
    if (main_) Sync(main_);
    return main_;
}

DWORD KvnProcess::WaitExit(DWORD timeoutMs) { return kvtest::WaitProcessExit(process_.get(), timeoutMs); }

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

void KvnProcess::ClickAt(int x, int y, bool wait) const { kvtest::ClickInWindow(main_, x, y, wait); }

HWND KvnProcess::FindOtherWindow(DWORD timeoutMs, const wchar_t* className) const {
    return kvtest::FindVisibleWindow(pid_, timeoutMs, className,
                                     [this](HWND h) { return h == main_ || ::GetPropW(h, kvn::kMainWindowMark); });
}

int CountMainWindows() {
    int n = 0;
    for (HWND h : kvtest::TopLevelWindows(0))
        if (::GetPropW(h, kvn::kMainWindowMark)) ++n;
    return n;
}

std::wstring WindowText(HWND window) {
    wchar_t buf[512] = {};
    int n = ::GetWindowTextW(window, buf, 512);
    return std::wstring(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace kvntest
