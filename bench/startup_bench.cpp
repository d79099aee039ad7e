// Start-up benchmark: time from starting kvn.exe to its main window on the
// screen, in turns with a bare window program (one class, one 721x560
// window, shown) started the same way, with the Wine server and desktop
// already running (this program keeps them warm). Machines differ, so the
// goal is the ratio of the two medians in one run. Then, once the window has
// done what it leaves for its idle time (the tool modules, the other pages'
// windows), the time of a tool's first entry: from the click on the junk
// files entry to its first page shown and painted.
// The program folder is a fresh copy of the build's, so every timed start is
// an ordinary second-or-later start of an installed program (kv.ini, the
// lists database and the folders exist).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MainQuery.h"
#include "ProgramCopy.h"
#include "core/Handles.h"
#include "logic/Navigation.h"
#include "support/WindowAt.h"

namespace {

using kvbench::BenchDir;
using kvbench::CopyTree;

const std::wstring kProgram = L"C:\\kvbench\\startup\\";
constexpr int kRuns = 10;
constexpr double kGoalRatio = 2.5;
constexpr double kGoalEntrySeconds = 0.1;

// Client places on the main menu (see main/MainLayout.cpp): a tile's picture.
constexpr POINT Tile(int left, int top) { return {174 + left + 32, 89 + top + 32}; }
constexpr POINT kCleanMyComputer = Tile(40, 56);   // on the main menu
constexpr POINT kJunkFiles = Tile(40, 20);         // on the clean-my-computer page

// A visible top-level window of the process (with the main window's mark
// when asked).
HWND ShownWindow(DWORD pid, bool marked) {
    struct Ctx {
        DWORD pid;
        bool marked;
        HWND found;
    } ctx{pid, marked, nullptr};
    ::EnumWindows([](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (owner == c->pid && ::IsWindowVisible(h) && (!c->marked || ::GetPropW(h, kvn::kMainWindowMark))) {
            c->found = h;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// A left click at a client point of the main window, sent to the window
// that lies there: handled when the call returns.
void Click(HWND main, POINT client) {
    POINT screen = client;
    ::ClientToScreen(main, &screen);
    HWND target = kvtest::DeepestChildAt(main, screen);
    POINT p = screen;
    ::ScreenToClient(target, &p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    const UINT steps[][2] = {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
    for (const auto& s : steps) {
        DWORD_PTR r = 0;
        ::SendMessageTimeoutW(target, s[0], s[1], at, SMTO_NORMAL, 30000, &r);
    }
}

LRESULT Ask(HWND main, kvn::TStateQuery what) {
    static const UINT query = ::RegisterWindowMessageW(kvn::kStateQueryMessage);
    DWORD_PTR r = static_cast<DWORD_PTR>(-1);
    ::SendMessageTimeoutW(main, query, static_cast<WPARAM>(what), 0, SMTO_NORMAL, 30000, &r);
    return static_cast<LRESULT>(r);
}
LRESULT Page(HWND main) { return Ask(main, kvn::TStateQuery::Page); }

// The window has painted what is pending and answers.
void Painted(HWND main) {
    ::RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR r = 0;
    ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &r);
}

struct Timing {
    double shown = -1;    // the window visible
    double settled = -1;  // its idle-time start done
    double entry = -1;    // the junk files entry's first page shown and painted
};

// One start of a program of the copy: the time to its window; for kvn.exe
// also the first entry of the junk files tool. Then a close.
Timing RunOnce(const wchar_t* program, bool kvn) {
    Timing t;
    std::wstring exe = kProgram + program;
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    const double start = Now();
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, kProgram.c_str(), &si, &pi))
        return t;
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    HWND main = nullptr;
    for (int i = 0; i < 60000 && !main; ++i) {
        main = ShownWindow(pi.dwProcessId, kvn);
        if (!main && ::WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    if (main) {
        t.shown = Now() - start;
        Painted(main);
        if (kvn) {
            using kvn::TPage;
            for (int i = 0; i < 30000 && Ask(main, kvn::TStateQuery::StartStepsLeft) > 0; ++i) ::Sleep(1);
            t.settled = Now() - start;
            Click(main, kCleanMyComputer);
            Painted(main);
            if (Page(main) == kvn::PageIndex(TPage::CleanMyComputer)) {
                const double click = Now();
                Click(main, kJunkFiles);
                if (Page(main) == kvn::PageIndex(TPage::Drives)) {
                    Painted(main);
                    t.entry = Now() - click;
                }
            }
        }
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
    const std::wstring bin = BenchDir() + L"..\\bin\\";
    if (!CopyTree(bin, kProgram) ||
        !::CopyFileW((BenchDir() + L"bare_window.exe").c_str(), (kProgram + L"bare_window.exe").c_str(), FALSE)) {
        std::fwprintf(stderr, L"cannot copy the program folder %ls to %ls\n", bin.c_str(), kProgram.c_str());
        return 2;
    }
    ::GetDesktopWindow();   // this program holds the desktop for the timed starts
    // First starts: kv.ini, the database and the folders are made.
    if (RunOnce(L"kvn.exe", true).shown < 0 || RunOnce(L"bare_window.exe", false).shown < 0) {
        std::fprintf(stderr, "a program did not show its window\n");
        return 2;
    }
    std::vector<double> ours, bare, entry, settled;
    for (int i = 0; i < kRuns; ++i) {
        Timing b = RunOnce(L"bare_window.exe", false);
        Timing k = RunOnce(L"kvn.exe", true);
        if (b.shown < 0 || k.shown < 0) {
            std::fprintf(stderr, "run %d: no window\n", i + 1);
            return 2;
        }
        bare.push_back(b.shown);
        ours.push_back(k.shown);
        if (k.entry >= 0) entry.push_back(k.entry);
        settled.push_back(k.settled);
        std::printf("run %2d: bare window %.3f s, kvn.exe %.3f s (idle work done at %.3f s), junk files entry %.0f ms\n",
                    i + 1, b.shown, k.shown, k.settled, k.entry * 1000);
    }
    const double ratio = Median(ours) / Median(bare);
    std::printf("start to window shown: median kvn.exe %.3f s, bare window %.3f s\n", Median(ours), Median(bare));
    std::printf("start to the window's idle-time work done: median %.3f s\n", Median(settled));
    std::printf("ratio %.2fx (goal at most %.1fx): %s\n", ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "NOT met");
    bool entryMet = false;
    if (entry.size() == static_cast<size_t>(kRuns)) {
        entryMet = Median(entry) <= kGoalEntrySeconds;
        std::printf("first entry of the junk files tool: median %.0f ms (goal at most %.0f ms): %s\n",
                    Median(entry) * 1000, kGoalEntrySeconds * 1000, entryMet ? "met" : "NOT met");
    } else {
        std::printf("first entry of the junk files tool: did not show its page in every run\n");
    }
    return ratio <= kGoalRatio && entryMet ? 0 : 1;
}
