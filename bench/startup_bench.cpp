// Start-up benchmark: time from starting kvn.exe to its main window on the
// screen, with the Wine server and desktop already running (this program
// keeps them warm). The program folder is a fresh copy of the build's, so
// every timed start is an ordinary second-or-later start of an installed
// program (kv.ini, the lists database and the folders exist).
// Goal: the main window shows within 0.5 s.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MainQuery.h"
#include "core/Handles.h"

namespace {

const std::wstring kProgram = L"C:\\kvbench\\startup\\";
constexpr int kRuns = 10;
constexpr double kGoalSeconds = 0.5;

std::wstring ProgramDir() {
    wchar_t buf[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring dir(buf, n);
    dir.resize(dir.find_last_of(L'\\') + 1);
    if (dir.size() < 3 || dir[1] != L':') dir = L"D:\\bench-bin\\";   // started by a Unix path
    return dir + L"..\\bin\\";
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileW((from + L"*").c_str(), &fd));
    if (!find) return false;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        bool ok = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                      ? CopyTree(from + name + L"\\", to + name + L"\\")
                      : ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE) != FALSE;
        if (!ok) return false;
    } while (::FindNextFileW(find.get(), &fd));
    return true;
}

HWND ShownMainWindow(DWORD pid) {
    struct Ctx {
        DWORD pid;
        HWND found;
    } ctx{pid, nullptr};
    ::EnumWindows([](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (owner == c->pid && ::IsWindowVisible(h) && ::GetPropW(h, kvn::kMainWindowMark)) {
            c->found = h;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

struct Timing {
    double shown = -1;       // the main window visible
    double answering = -1;   // its message loop answering (painted)
};

// One start: the times to the window and to its first answer, then a close.
Timing RunOnce() {
    Timing t;
    std::wstring exe = kProgram + L"kvn.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER start, now;
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, kProgram.c_str(), &si, &pi))
        return t;
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    HWND main = nullptr;
    for (int i = 0; i < 60000 && !main; ++i) {
        main = ShownMainWindow(pi.dwProcessId);
        if (!main && ::WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    if (main) {
        ::QueryPerformanceCounter(&now);
        t.shown = Seconds(start, now);
        DWORD_PTR r = 0;
        ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &r);
        ::QueryPerformanceCounter(&now);
        t.answering = Seconds(start, now);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (::WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    return t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int wmain() {
    ::CreateDirectoryW(L"C:\\kvbench\\", nullptr);
    if (!CopyTree(ProgramDir(), kProgram)) {
        std::fwprintf(stderr, L"cannot copy the program folder %ls to %ls\n", ProgramDir().c_str(), kProgram.c_str());
        return 2;
    }
    ::GetDesktopWindow();   // this program holds the desktop for the timed starts
    Timing warm = RunOnce();   // first start: makes kv.ini, the database, the folders
    if (warm.shown < 0) {
        std::fprintf(stderr, "kvn.exe did not show its main window\n");
        return 2;
    }
    std::vector<double> shown, answering;
    for (int i = 0; i < kRuns; ++i) {
        Timing t = RunOnce();
        if (t.shown < 0) {
            std::fprintf(stderr, "run %d: no main window\n", i + 1);
            return 2;
        }
        shown.push_back(t.shown);
        answering.push_back(t.answering);
        std::printf("run %2d: shown %.3f s, answering %.3f s\n", i + 1, t.shown, t.answering);
    }
    double median = Median(shown);
    std::printf("start to main window shown: median %.3f s, best %.3f s, worst %.3f s (first start %.3f s)\n",
                median, *std::min_element(shown.begin(), shown.end()), *std::max_element(shown.begin(), shown.end()),
                warm.shown);
    std::printf("start to main window answering: median %.3f s\n", Median(answering));
    std::printf("goal: shown within %.1f s: %s\n", kGoalSeconds, median <= kGoalSeconds ? "met" : "NOT met");
    return median <= kGoalSeconds ? 0 : 1;
}
