// Recovery page benchmark: a store of 100,000 stored files with their rows
// (the files made once by scripts/bench.sh under the store folder of C:), the
// real program started and its "RecoveryFiles" page opened with a click on
// its tile on the main menu. Prints the time from the click to every row in
// the list and the rows on screen painted, beside a bare FindFirstFileExW walk
// of 100,000 files of the walk benchmark's tree (half of it, as that benchmark
// walks), and the longest time the window did not answer a probe message sent
// from here meanwhile; and before it, the longest such time from the window's
// first showing until its idle-time start steps were done.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "BenchTree.h"
#include "MainQuery.h"
#include "ProgramCopy.h"
#include "WindowProbe.h"
#include "core/DateTime.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Database.h"
#include "logic/Navigation.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/UserLists.h"
#include "support/WindowAt.h"

namespace {

using kvbench::BenchDir;
using kvbench::CopyTree;
using kvbench::Now;
using kvbench::TProbe;

const std::wstring kProgram = L"C:\\kvbench\\recovery-program\\";
constexpr int kFiles = 100000;
constexpr int kDays = 10;
constexpr double kGoalPause = 0.25;
constexpr double kGoalOfWalk = 0.25;
constexpr POINT kRestoreDeletedTile{174 + 40 + 32, 89 + 276 + 32};   // the main menu's tile (main/MainLayout.cpp)

std::wstring StoredName(int i) { return std::to_wstring(1000000 + i); }

// The rows, written anew in one commit: the file i under the name the
// script gave it, moved aside on one of ten days.
bool WriteRows(const std::wstring& store) {
    for (const wchar_t* f : {L"recovery.db", L"recovery.db-wal", L"recovery.db-shm"})
        ::DeleteFileW((store + f).c_str());
    kvn::UserLists lists;
    const kvn::UserLists::OpenResult opened = lists.Open(kProgram + L"Data", kv::ExcludeTrailingBackslash(store));
    if (!opened.ErrorText().empty()) {
        std::fwprintf(stderr, L"cannot open the recovery database: %ls\n", opened.ErrorText().c_str());
        return false;
    }
    kvn::db::Transaction transaction(lists.RecoveryFiles.Owner());
    for (int i = 0; i < kFiles; ++i) {
        const int day = i * kDays / kFiles;
        const std::wstring original =
            L"C:\\Users\\user\\Temp\\d" + std::to_wstring(i / 1000) + L"\\file" + std::to_wstring(i) + L".tmp";
        if (!lists.RecoveryFiles.Append({{"Date", kvn::db::Value::Date(kv::EncodeDateTime(2024, 3, 1 + day, 10, 0, 0))},
                                         {"OriginalFileName", original},
                                         {"NewLocation", store},
                                         {"NewFileName", StoredName(i)},
                                         {"Pending", kvn::db::Value::Int(0)}})) {
            std::fwprintf(stderr, L"cannot write a row: %ls\n", lists.RecoveryFiles.LastError().c_str());
            return false;
        }
    }
    if (!transaction.Commit()) return false;
    // The window-free part of the page's fill, for comparison.
    double start = Now();
    const size_t read = lists.RecoveryFiles.Rows().size();
    const double rowsRead = Now() - start;
    kvn::recovery::TRecoveryStore recoveryStore(lists.RecoveryFiles);
    start = Now();
    const size_t listed = recoveryStore.Listing().Size();
    std::printf("the store's %zu rows read as table rows in %.0f ms, %zu listed as the page reads them in %.0f ms\n",
                read, rowsRead * 1000, listed, (Now() - start) * 1000);
    return true;
}

// The measure of the goal: a bare walk of 100,000 files of the walk
// benchmark's tree (its first ten groups), warmed once, best of three.
double TreeWalk(long& files) {
    constexpr int kGroups = kFiles / (bench::kPerTop * bench::kFilesPerFolder);
    auto walk = [&files] {
        files = 0;
        wchar_t group[32];
        for (int g = 0; g < kGroups; ++g) {
            std::swprintf(group, 32, L"group%02d\\", g);
            bench::BareWalk(bench::kTree + group, files);
        }
    };
    walk();
    double best = 1e9;
    for (int run = 0; run < 3; ++run) best = std::min(best, bench::Seconds(walk));
    return best;
}

// Every entry of the store folder listed once: the stored files are there.
double ListStore(const std::wstring& store, int& count) {
    const double start = Now();
    count = 0;
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileExW((store + L"*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    if (find) do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] >= L'0' && fd.cFileName[0] <= L'9')
                ++count;
        } while (::FindNextFileW(find.get(), &fd));
    return Now() - start;
}

HWND MainWindowOf(DWORD pid) {
    struct Ctx {
        DWORD pid;
        HWND found;
    } ctx{pid, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            if (owner == c->pid && ::IsWindowVisible(h) && ::GetPropW(h, kvn::kMainWindowMark)) {
                c->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

LRESULT Ask(HWND main, kvn::TStateQuery what) {
    static const UINT query = ::RegisterWindowMessageW(kvn::kStateQueryMessage);
    DWORD_PTR r = static_cast<DWORD_PTR>(-1);
    ::SendMessageTimeoutW(main, query, static_cast<WPARAM>(what), 0, SMTO_NORMAL, 60000, &r);
    return static_cast<LRESULT>(r);
}

HWND VisibleList(HWND main) {
    HWND found = nullptr;
    ::EnumChildWindows(
        main,
        [](HWND h, LPARAM lp) -> BOOL {
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            if (::IsWindowVisible(h) && lstrcmpiW(cls, WC_LISTVIEWW) == 0) {
                *reinterpret_cast<HWND*>(lp) = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A click posted (not sent: the page fills while the click is handled, and
// this program keeps probing meanwhile).
void PostClick(HWND main, POINT client) {
    POINT screen = client;
    ::ClientToScreen(main, &screen);
    HWND target = kvtest::DeepestChildAt(main, screen);
    POINT p = screen;
    ::ScreenToClient(target, &p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ::PostMessageW(target, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(target, WM_LBUTTONUP, 0, at);
}

}   // namespace

int wmain() {
    const std::wstring store = kvn::RecoveryDatabaseFolder() + L"\\";
    int stored = 0;
    const double listing = ListStore(store, stored);
    if (stored < kFiles) {
        std::fprintf(stderr, "the store folder holds %d files, not %d (scripts/bench.sh makes them)\n", stored, kFiles);
        return 2;
    }
    if (!bench::BuildTree()) return 2;
    long walked = 0;
    const double walk = TreeWalk(walked);
    if (walked != kFiles) {
        std::fprintf(stderr, "the walk met %ld files, not %d\n", walked, kFiles);
        return 2;
    }
    const std::wstring bin = BenchDir() + L"..\\bin\\";
    if (!CopyTree(bin, kProgram)) {
        std::fwprintf(stderr, L"cannot copy the program folder %ls to %ls\n", bin.c_str(), kProgram.c_str());
        return 2;
    }
    if (!WriteRows(store)) return 2;

    const std::wstring exe = kProgram + L"kvn.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, kProgram.c_str(), &si, &pi)) {
        std::fprintf(stderr, "cannot start kvn.exe\n");
        return 2;
    }
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    HWND main = nullptr;
    for (int i = 0; i < 60000 && !main; ++i) {
        main = MainWindowOf(pi.dwProcessId);
        if (!main && ::WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    if (!main) {
        std::fprintf(stderr, "kvn.exe showed no window\n");
        return 2;
    }
    // The start: the longest round trip of a probe from the window's first
    // showing until the idle-time start steps (the store's look at its rows
    // among them) are done.
    double startPause = 0;
    {
        TProbe probe(main);
        for (int i = 0; i < 60000 && Ask(main, kvn::TStateQuery::StartStepsLeft) > 0; ++i) ::Sleep(1);
        startPause = probe.Stop();
    }

    // The probe from the click until the rows are shown.
    TProbe probe(main);
    const double click = Now();
    PostClick(main, kRestoreDeletedTile);
    const LRESULT wanted = kFiles + kDays;
    LRESULT shown = -1;
    double done = -1;
    while (Now() - click < 600) {
        HWND list = Ask(main, kvn::TStateQuery::Page) == kvn::PageIndex(kvn::TPage::RecoveryFiles) ? VisibleList(main)
                                                                                                   : nullptr;
        DWORD_PTR count = 0;
        if (list && ::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 600000, &count) &&
            static_cast<LRESULT>(count) >= wanted) {
            shown = static_cast<LRESULT>(count);
            ::RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            DWORD_PTR r = 0;
            ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &r);
            done = Now() - click;
            break;
        }
        ::Sleep(2);
    }
    const double longest = probe.Stop();
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    if (done < 0) {
        std::fprintf(stderr, "the page did not show its %ld rows\n", static_cast<long>(wanted));
        return 1;
    }
    const double ofWalk = done / walk;
    std::printf("recovery page: %ld rows shown in %.0f ms (%.2f of a walk of %d files), longest pause %.2f s\n",
                static_cast<long>(shown), done * 1000, ofWalk, kFiles, longest);
    std::printf("bare walk of %d files of the tree: %.0f ms; bare listing of the %d stored files: %.0f ms\n", kFiles,
                walk * 1000, stored, listing * 1000);
    std::printf("rows shown in %.2f of the walk (goal at most %.2f): %s\n", ofWalk, kGoalOfWalk,
                ofWalk <= kGoalOfWalk ? "met" : "NOT met");
    std::printf("longest pause %.2f s (goal under %.2f s): %s\n", longest, kGoalPause,
                longest < kGoalPause ? "met" : "NOT met");
    std::printf("start-up with the store: longest pause %.2f s (goal under %.2f s): %s\n", startPause, kGoalPause,
                startPause < kGoalPause ? "met" : "NOT met");
    return ofWalk <= kGoalOfWalk && longest < kGoalPause && startPause < kGoalPause ? 0 : 1;
}
