/*
 * Provides two Win32 test fixtures and a handle formatter. RunningCopy copies the helper program
 * into a scratch folder under a chosen name and starts it sleeping, keeping its process handle and
 * id until its destructor ends it. TestWindow registers a window class named after the current
 * test and creates a window on the calling thread. It stores its own pointer in the window's user
 * data so that the static Proc can count WM_REVIVE messages and record their LPARAM.
 */
#include "ProcessTestSupport.h"

#include <cstdint>
#include <stdexcept>

#include "logic/SchedulerLink.h"

namespace kvntest {

RunningCopy::RunningCopy(const kvtest::ScratchDir& dir, std::wstring_view exeName, DWORD sleepMs) {
    std::wstring exe = dir / exeName;
    // FALSE lets an existing file of that name be overwritten.
    if (!::CopyFileW(kvtest::HelperExe().c_str(), exe.c_str(), FALSE)) throw std::runtime_error("copy failed");
    std::wstring command = L"\"" + exe + L"\" sleep " + std::to_wstring(sleepMs);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The command goes in as a mutable buffer because CreateProcessW may write into it.
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw std::runtime_error("start failed");
    ::CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    pid_ = pi.dwProcessId;
}

RunningCopy::~RunningCopy() {
    ::TerminateProcess(process_.get(), 0);
    ::WaitForSingleObject(process_.get(), 10000);
}

// A class name per test keeps the registration from clashing with a class left registered by an
// earlier test.
TestWindow::TestWindow() : class_(L"KvTestWindow." + kvtest::CurrentTestName()) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = class_.c_str();
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, class_.c_str(), L"test", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
    if (!hwnd_) throw std::runtime_error("no window");
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TestWindow::~TestWindow() {
    destroy();
    ::UnregisterClassW(class_.c_str(), ::GetModuleHandleW(nullptr));
}

void TestWindow::destroy() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

LRESULT CALLBACK TestWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages sent during CreateWindowExW arrive before the pointer is stored, so self can be
    // null.
    auto* self = reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == kvn::WM_REVIVE && self) {
        ++self->revives_;
        self->lastParam_ = lp;
        return 1;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

std::string HandleText(HWND window) {
    // Only the low 32 bits are kept and printed as a signed decimal, so a handle value of
    // 0xFFFFFFFE prints as -2.
    return std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)));
}

} // namespace kvntest
