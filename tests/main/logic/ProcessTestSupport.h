#pragma once
// Fixtures for the process and window tests: a copy of the helper program
// running under a chosen name, and a plain hidden window that counts the
// scheduler's wake-up message.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/Handles.h"
#include "support/TestSupport.h"

namespace kvntest {

// kvhelper.exe copied into dir as exeName and started with "sleep MS"; the
// process is ended when the object goes.
class RunningCopy {
public:
    RunningCopy(const kvtest::ScratchDir& dir, std::wstring_view exeName, DWORD sleepMs = 60000);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    DWORD pid() const { return pid_; }
    HANDLE process() const { return process_.get(); }

private:
    kv::UniqueHandle process_;
    DWORD pid_ = 0;
};

// A hidden top-level window of a class unique to the test, on this thread.
class TestWindow {
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND hwnd() const { return hwnd_; }
    const std::wstring& className() const { return class_; }
    int reviveCount() const { return revives_; }
    LPARAM lastReviveParam() const { return lastParam_; }
    void destroy();

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    std::wstring class_;
    HWND hwnd_ = nullptr;
    int revives_ = 0;
    LPARAM lastParam_ = 0;
};

// The window handle as the scheduler notes it in kvsched.ini.
std::string HandleText(HWND window);

} // namespace kvntest
