#pragma once
// Drives the real kvnsched.exe for the window tests: starts it from a copy
// of the built program folder with chosen arguments, finds its window (shown
// or not) by its mark, reads its state through the window's query message
// and sends it clicks and messages. The autostart value goes to a scratch
// key (the program takes the key from KVNSCHED_RUN_KEY).
#include <windows.h>

#include <functional>
#include <string>

#include "SchedQuery.h"
#include "core/Handles.h"
#include "support/TestSupport.h"

namespace schedtest {

class SchedProcess {
public:
    SchedProcess(const std::wstring& programFolder, const std::wstring& arguments);
    // Ends the program when it still runs: the end of the session first,
    // then by force.
    ~SchedProcess();
    SchedProcess(const SchedProcess&) = delete;
    SchedProcess& operator=(const SchedProcess&) = delete;

    DWORD Pid() const { return pid_; }
    // The window once it exists (hidden or shown); nullptr when it did not
    // come in time or the program ended.
    HWND WaitWindow(DWORD timeoutMs = 60000);
    HWND Window() const { return window_; }
    // Exit code, or STILL_ACTIVE when the process did not end in time.
    DWORD WaitExit(DWORD timeoutMs = 30000);

    LRESULT Query(kvsched::TSchedQuery what) const;
    bool Shown() const { return Query(kvsched::TSchedQuery::Shown) == 1; }
    // A message sent to the window and its answer (-1 when it did not answer).
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    // A left click at a point of the window's client area, handled when the
    // call returns (posted instead when wait is false).
    void ClickAt(int x, int y, bool wait = true) const;
    // A visible top-level window of the process other than its own, of the
    // class when one is given.
    HWND FindOtherWindow(DWORD timeoutMs, const wchar_t* className = nullptr) const;
    // Has the shell folder browser, once it is up, select `folder` and
    // answers OK; false when no browser came.
    bool ChooseInFolderBrowser(const std::wstring& folder, DWORD timeoutMs = 60000) const;

private:
    kv::UniqueHandle process_;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
};

// Polls until the condition holds; false when it did not in time.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
// Top-level windows carrying the scheduler's mark, of any process.
int CountSchedulerWindows();
// The lines a kvhelper started with KVHELPER_LOG wrote (0 when no file).
int CountLines(const std::wstring& path);

} // namespace schedtest
