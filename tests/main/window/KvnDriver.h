#pragma once
// Drives the real kvn.exe for the window tests: installs the built program
// folder into a scratch folder, starts it, finds its windows, reads its
// state through the main window's query message and posts mouse clicks.
#include <windows.h>

#include <string>

#include "MainQuery.h"
#include "core/Handles.h"
#include "support/TestSupport.h"

namespace kvntest {

// A copy of the built program folder below the test's scratch folder.
class ProgramFolder {
public:
    ProgramFolder();
    const std::wstring& path() const { return path_; }   // ends with a backslash
    std::wstring operator/(std::wstring_view rel) const { return path_ + std::wstring(rel); }

private:
    kvtest::ScratchDir scratch_;
    std::wstring path_;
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

    // A left click at a point of the main window's client area, sent to the
    // window that lies there: it has been handled when the call returns.
    // Without wait it is posted (for a click that opens a modal window).
    void ClickAt(int x, int y, bool wait = true) const;
    // A visible top-level window of the process other than the main window
    // (a message box, the about box), of the class when one is given.
    HWND FindOtherWindow(DWORD timeoutMs, const wchar_t* className = nullptr) const;

private:
    kv::UniqueHandle process_;
    DWORD pid_ = 0;
    HWND main_ = nullptr;
};

// Top-level windows carrying the main window's mark, of any process.
int CountMainWindows();
std::wstring WindowText(HWND window);
// The texts of a window's child windows (a message box's, say), one a line.
std::wstring ChildTexts(HWND box);

} // namespace kvntest
