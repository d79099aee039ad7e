// Start-to-stop benchmark: each long job of the real program started with a
// click through the system's input, as a user starts it, on big inputs (a
// tree of 40,000 small files, a 2 GB file, a 1.5 GB file to shred, 20,000
// junk files packed). Per kind it prints the time from
// the click to the work window shown, the longest round trip of a probe
// message to the main window from the click until the job ended (Cancel
// included), and the time from a click on the work window's Cancel, given
// through the system too, to the job ended: the work window gone and the main
// window free (enabled, or holding the job's notice). What a stopped job left
// is checked and printed. The data lies in C:\kvbench\starts (scripts/bench.sh
// makes the tree and the big file once); the program runs from a copy of the
// built program folder.
//   starts_bench.exe [KIND...]   kinds: backup pack split combine restore
//                                ftp-backup ftp-restore shred (all when none)
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ProgramCopy.h"
#include "WindowProbe.h"
#include "core/FileSplitter.h"
#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Language.h"
#include "core/SplitChecksums.h"
#include "core/SplitVolumes.h"
#include "core/Strings.h"
#include "logic/Database.h"
#include "logic/DbDate.h"
#include "logic/Navigation.h"
#include "logic/UserLists.h"
#include "main/window/KvnDriver.h"
#include "support/UserInput.h"

namespace {

using namespace kvntest;
using kvbench::Now;
using kvbench::TProbe;

const std::wstring kData = L"C:\\kvbench\\starts\\";
const std::wstring kProgram = L"C:\\kvbench\\starts-program\\";
const std::wstring kTree = kData + L"tree";             // 40,000 small files
const std::wstring kBig = kData + L"big.bin";           // 2 GB
const std::wstring kSet = kData + L"set\\";             // the 2 GB file split, made once
const std::wstring kStore = kData + L"store\\";         // archives, volumes, combined files
const std::wstring kEarlier = kData + L"earlier.zip";   // an archive made once, copied over the target
const std::wstring kJunk = kData + L"junk";             // 20,000 junk files for the pack
const std::wstring kShred = kData + L"shred";           // made anew at each run
constexpr std::int64_t kShredSize = std::int64_t(1536) << 20;
constexpr int kTreeFiles = 40000;
constexpr std::int64_t kBigSize = std::int64_t(2) << 30;
constexpr std::int64_t kVolume = 100 << 20;
constexpr double kGoalWindow = 1.0, kGoalPause = 0.25, kGoalStopped = 1.0;
constexpr double kCancelAfter = 1.5;               // seconds the job runs before Cancel
constexpr POINT kBackUp = On(429, 383, 110, 22);   // also Split and Combine
constexpr POINT kArchiveName = On(8 + 16, 8 + 38, 400, 21);

std::int64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return (static_cast<std::int64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

std::string Bytes(const std::wstring& path) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h) return {};
    std::string out(static_cast<size_t>(std::max<std::int64_t>(SizeOf(path), 0)), '\0');
    DWORD got = 0;
    if (!out.empty() && !::ReadFile(h.get(), out.data(), static_cast<DWORD>(out.size()), &got, nullptr)) return {};
    out.resize(got);
    return out;
}

// Files below a folder, counted.
int CountFiles(const std::wstring& folder) {
    int n = 0;
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find) do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            n += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CountFiles(folder + L"\\" + name) : 1;
        } while (::FindNextFileW(find.get(), &fd));
    return n;
}

void RemoveFolder(const std::wstring& folder) {
    std::wstring from = folder + L'\0';
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    if (kv::DirectoryExists(folder)) ::SHFileOperationW(&op);
}

// The files of the store folder whose names start so.
std::vector<std::wstring> StoreFiles(const std::wstring& mask) {
    std::vector<std::wstring> names;
    kv::ListFilesByMask(kStore, mask, names);
    return names;
}

struct TRun {
    double window = -1;    // click to work window, seconds; -1: none came
    double pause = 0;      // longest round trip of the probe
    double stopped = -1;   // Cancel to job ended; -1: not stopped
    bool ranOut = false;   // ended before Cancel was clicked
    std::wstring notice;   // the notice that ended the job
    std::string left;      // what the stopped job left, as checked
};

class TBench {
public:
    TBench() : kvn_(kProgram) {
        main_ = kvn_.WaitMainWindow();
        texts_.LoadLanguageFile(kProgram + L"Languages\\english.lng");
        if (main_)
            for (int i = 0; i < 60000 && kvn_.Query(kvn::TStateQuery::StartStepsLeft) > 0; ++i) ::Sleep(1);
    }
    bool Up() const { return main_ != nullptr; }
    KvnProcess& kvn() { return kvn_; }
    HWND Main() const { return main_; }
    void Click(POINT p, bool wait = true) { kvn_.ClickAt(p.x, p.y, wait); }
    void Type(POINT p, const std::wstring& text) { kvn_.TypeAt(p.x, p.y, text); }
    std::wstring Caption(const wchar_t* component) const { return texts_.GetComponentText(component, L"Caption"); }

    // The work window's Cancel: a visible control so captioned in a window of
    // the program other than the main window and the box the job started from
    // (a file box has a Cancel too).
    HWND WorkCancel(HWND startBox) const {
        HWND c = kvn_.WaitForControl(Caption(L"btnCancel").c_str(), 0);
        const HWND root = c ? ::GetAncestor(c, GA_ROOT) : nullptr;
        return root && root != main_ && root != startBox ? c : nullptr;
    }

    // The click that starts the job, then the measures; Cancel about
    // cancelAfter seconds after the work window showed.
    TRun Measure(const std::function<void()>& startClick, double cancelAfter = kCancelAfter, HWND startBox = nullptr) {
        TRun run;
        TProbe probe(main_);
        const double click = Now();
        startClick();
        HWND cancel = nullptr;
        // A box (a question, a notice) is no work window.
        // The question whose Yes started the job counts until it is gone.
        auto boxUp = [&] { return kvn_.MessageSign() > 0 && !(startBox && ::IsWindow(startBox)); };
        while (Now() - click < 600 && !boxUp() && !(cancel = WorkCancel(startBox))) ::Sleep(2);
        if (!cancel) {
            run.pause = probe.Stop();
            run.ranOut = true;
            run.notice = kvn_.MessageText();
            return run;
        }
        run.window = Now() - click;
        const HWND work = ::GetAncestor(cancel, GA_ROOT);
        auto over = [&] {
            return (!::IsWindow(work) || !::IsWindowVisible(work)) &&
                   (::IsWindowEnabled(main_) || kvn_.MessageSign() > 0);
        };
        const double shown = Now();
        while (Now() - shown < cancelAfter && !over()) ::Sleep(10);
        if (over()) {
            run.ranOut = true;
        } else {
            const double at = Now();
            UserClickControl(cancel);
            while (Now() - at < 600 && !over()) ::Sleep(2);
            if (over()) run.stopped = Now() - at;
        }
        ::Sleep(300);   // the window after the stop counts too
        run.pause = probe.Stop();
        WaitUntil([&] { return kvn_.MessageSign() > 0; },
                  5000);   // a stopped pack tells nothing; the others tell at once
        run.notice = kvn_.MessageText();
        CloseNotice();
        return run;
    }

    void CloseNotice() {
        if (kvn_.MessageSign() == 0) return;
        if (HWND ok = kvn_.WaitForControl(Caption(L"btnOk").c_str(), 5000)) {
            ClickControl(ok, false);
            WaitUntil([&] { return kvn_.MessageSign() == 0; }, 10000);
        }
    }

private:
    KvnProcess kvn_;
    HWND main_ = nullptr;
    kv::TLanguage texts_;
};

// The 2 GB file's set in 100 MB volumes, made once, and its row in the
// program copy's Split table.
bool PrepareSet() {
    const std::wstring first = kSet + L"big.spl";
    if (SizeOf(kv::split::ChecksumFileName(first)) <= 0) {
        ::CreateDirectoryW(kSet.c_str(), nullptr);
        kv::TFileSplitter splitter;
        splitter.SetFileName(kBig);
        splitter.SetSplitFileName(first);
        splitter.SetSize(kVolume);
        splitter.SetBufferSize(kVolume);
        try {
            splitter.Split();
        } catch (const std::exception& e) {
            std::printf("cannot make the split set: %s\n", e.what());
            return false;
        }
    }
    kvn::UserLists lists;
    ::CreateDirectoryW((kProgram + L"Recycled").c_str(), nullptr);
    const auto opened = lists.Open(kProgram + L"Data", kProgram + L"Recycled");
    if (!opened.ErrorText().empty()) {
        std::printf("cannot open the program's database: %s\n", kv::WideToUtf8(opened.ErrorText()).c_str());
        return false;
    }
    for (const auto& row : lists.Split.Rows()) lists.Split.Delete(row.Id());
    return lists.Split
        .Append({{"Date", kvn::db::Value::Date(kvn::db::TodayDate())},
                 {"OriginalFileName", kStore + L"big.bin"},
                 {"NewFileName", first}})
        .has_value();
}

void OpenSplitCombine(TBench& b) {
    b.Click(Tile(292, 166));   // advanced features
    b.Click(Tile(40, 150));    // split and combine
}

// Backs up the tree into the archive: the clicks up to Back up, which is
// clicked through the system's input by `click`.
void BackupClicks(TBench& b, const std::wstring& zip, const std::function<void(POINT)>& click) {
    b.Click(Tile(40, 166));    // back up your data
    b.Click(Tile(40, 40));     // back up files
    b.Click(Tile(40, 40));     // on this computer
    b.Click(kBackUp, false);   // add a folder
    if (!b.kvn().ChooseInFolderBrowser(kTree)) std::printf("the folder browser did not choose the tree\n");
    b.Click(kNext);
    b.Type(kArchiveName, zip);
    click(kBackUp);
}

TRun Split(TBench& b) {
    RemoveFolder(kStore + L"split");
    ::CreateDirectoryW((kStore + L"split").c_str(), nullptr);
    const std::int64_t before = SizeOf(kBig);
    OpenSplitCombine(b);
    b.Click(Tile(40, 40));   // split a file
    b.Type(On(16, 32, 420, 21), kBig);
    // The page's own volume size: 1,474 volumes.
    b.Type(On(16, 136, 420, 21), kStore + L"split");
    TRun run = b.Measure([&] { UserClick(b.Main(), kBackUp); });
    const int volumes = CountFiles(kStore + L"split");
    run.left = "volumes left " + std::to_string(volumes) + ", source " + (SizeOf(kBig) == before ? "whole" : "CHANGED");
    RemoveFolder(kStore + L"split");
    return run;
}

TRun Combine(TBench& b) {
    const std::wstring target = kStore + L"combined\\big.bin";
    RemoveFolder(kStore + L"combined");
    OpenSplitCombine(b);
    b.Click(Tile(292, 40));   // combine
    HWND list = b.kvn().WindowAt(On(16, 30, 523, 270).x, On(16, 30, 523, 270).y);
    b.kvn().ClickRow(list, 0);
    b.Type(On(16, 330, 420, 21), kStore + L"combined");
    TRun run = b.Measure([&] { UserClick(b.Main(), kBackUp); });
    std::vector<std::wstring> volumes;
    kv::ListFilesByMask(kSet, L"big.*", volumes);
    run.left = std::string("target ") + (kv::FileExists(target) ? "THERE" : "not there") + ", partial files " +
               std::to_string(CountFiles(kStore + L"combined")) + ", volumes kept " + std::to_string(volumes.size());
    RemoveFolder(kStore + L"combined");
    return run;
}

TRun Backup(TBench& b) {
    const std::wstring zip = kStore + L"tree.zip";
    ::CopyFileW(kEarlier.c_str(), zip.c_str(), FALSE);
    const std::string earlier = Bytes(zip);
    TRun run;
    BackupClicks(b, zip, [&](POINT p) { run = b.Measure([&] { UserClick(b.Main(), p); }); });
    run.left = std::string("earlier archive ") + (!earlier.empty() && Bytes(zip) == earlier ? "kept" : "CHANGED") +
               ", unfinished files " +
               std::to_string(std::ranges::count_if(StoreFiles(L"tree.zip.*"),
                                                    [](const std::wstring& n) { return n != L"tree.zip"; }));
    return run;
}

// A restore with the tree moved aside, so that it writes every file anew:
// the backup just made is chosen in the restore page's list whose top is
// listTop, `restore` starts and measures the job; the tree comes back after.
TRun RestoreAside(TBench& b, int listTop, const std::function<TRun()>& restore) {
    const std::wstring aside = kData + L"tree-aside";
    if (!::MoveFileW(kTree.c_str(), aside.c_str())) return {.left = "cannot move the tree aside"};
    for (int i = 0; i < 3 && b.kvn().Page() != kvn::PageIndex(kvn::TPage::BackupRestore); ++i) b.Click(kBack);
    b.Click(Tile(292, 40));                   // restore a backup
    b.Click(On(16, listTop + 24, 200, 16));   // the backup just made
    TRun run = restore();
    if (run.left.empty())
        run.left = "files restored " + std::to_string(CountFiles(kTree)) + " of " + std::to_string(kTreeFiles);
    RemoveFolder(kTree);
    ::MoveFileW(aside.c_str(), kTree.c_str());
    return run;
}

TRun Restore(TBench& b) {
    // A whole backup of the tree first, then the tree moved aside: the
    // restore writes every file anew.
    const std::wstring zip = kStore + L"full.zip";
    ::DeleteFileW(zip.c_str());
    BackupClicks(b, zip, [&](POINT p) {
        UserClick(b.Main(), p);
        WaitUntil([&] { return b.kvn().MessageSign() > 0; }, 600000);
        b.CloseNotice();
    });
    TRun run = RestoreAside(b, 26, [&] { return b.Measure([&] { UserClick(b.Main(), On(429, 131, 110, 22)); }); });
    ::DeleteFileW(zip.c_str());
    return run;
}

// A file scan (junk files, old files) of one folder alone; the result page
// shows its findings.
constexpr POINT kJunkFiles = Tile(40, 20), kOldFiles = Tile(40, 114);
bool ScanIn(TBench& b, POINT tool, const std::wstring& folder) {
    b.Click(Tile(40, 56));   // clean my computer
    b.Click(tool);
    Press(b.kvn(), b.Caption(L"btnClearAllPaths"), true);
    Press(b.kvn(), b.Caption(L"btnAddScanDrive"));
    if (!b.kvn().ChooseInFolderBrowser(folder)) return false;
    b.Click(kNext);
    b.Click(kNext, false);   // the scan runs inside this click
    return b.kvn().WaitForPage(kvn::PageIndex(kvn::TPage::ScanResults), 600000) &&
           WaitUntil([&] { return b.kvn().Query(kvn::TStateQuery::ResultRows) > 0; }, 60000);
}

// The old-files scan judges by the last access: the reads of an earlier
// pack made the junk files new again, so they are made old before each run.
bool MakeOld(const std::wstring& folder) {
    SYSTEMTIME st{.wYear = 2001, .wMonth = 1, .wDay = 1, .wHour = 12};
    FILETIME old{};
    ::SystemTimeToFileTime(&st, &old);
    std::vector<std::wstring> names;
    kv::ListFilesByMask(folder, L"*.tmp", names);
    for (const std::wstring& name : names) {
        kv::UniqueHandle h(::CreateFileW((folder + L"\\" + name).c_str(), FILE_WRITE_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!h || !::SetFileTime(h.get(), nullptr, &old, &old)) return false;
    }
    return !names.empty();
}

TRun Pack(TBench& b) {
    const std::wstring zip = kStore + L"pack.zip";
    ::DeleteFileW(zip.c_str());
    if (!MakeOld(kJunk)) return {.left = "cannot make the junk files old"};
    if (!ScanIn(b, kOldFiles, kJunk)) return {.left = "the scan did not show its findings"};
    const LRESULT found = b.kvn().Query(kvn::TStateQuery::ResultRows);
    Press(b.kvn(), b.Caption(L"btnScanResultsSelectAll"), true);
    Press(b.kvn(), b.Caption(L"btnScanResultsPack"), false);
    HWND box = b.kvn().WaitWindowTitled(b.Caption(L"ZipOpenDialog"));
    if (!box) return {.left = "no file box for the archive"};
    ::SendMessageW(FindVisibleChild(box, L"Edit"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(zip.c_str()));
    // The file box has a Cancel of its own: it is no work window.
    TRun run = b.Measure([&] { UserClickControl(::GetDlgItem(box, IDOK)); }, kCancelAfter, box);
    run.left = std::to_string(found) + " findings ticked; archive " + (kv::FileExists(zip) ? "THERE" : "not there") +
               ", junk files " + std::to_string(CountFiles(kJunk));
    ::DeleteFileW(zip.c_str());
    return run;
}

bool WriteZeros(const std::wstring& path, std::int64_t size) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!h) return false;
    std::vector<char> block(8 << 20, 'z');
    for (std::int64_t done = 0; done < size;) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::int64_t>(block.size(), size - done));
        if (!::WriteFile(h.get(), block.data(), want, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

TRun Shred(TBench& b) {
    RemoveFolder(kShred);
    ::CreateDirectoryW(kShred.c_str(), nullptr);
    if (!WriteZeros(kShred + L"\\big.tmp", kShredSize)) return {.left = "cannot write the file to shred"};
    for (int i = 0; i < 3; ++i) WriteZeros(kShred + L"\\small" + std::to_wstring(i) + L".tmp", 4096);
    if (!ScanIn(b, kJunkFiles, kShred)) return {.left = "the scan did not show its findings"};
    Press(b.kvn(), b.Caption(L"btnScanResultsSelectAll"), true);
    Press(b.kvn(), b.Caption(L"btnScanResultsCleanAll"), true);
    HWND menu = b.kvn().FindOtherWindow(20000, L"#32768");
    if (!menu) return {.left = "no Clean menu"};
    for (int i = 0; i <= 2; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);   // the third way: shred
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    HWND yes = b.kvn().WaitForControl(b.Caption(L"btnYes").c_str());
    if (!yes) return {.left = "no question before the shred"};
    TRun run = b.Measure([&] { UserClickControl(yes); }, kCancelAfter, ::GetAncestor(yes, GA_ROOT));
    run.left = "files left " + std::to_string(CountFiles(kShred)) + " of 4";
    RemoveFolder(kShred);
    return run;
}

// The loopback FTP server scripts/bench.sh started: its port.
std::wstring FtpPort() {
    std::string port = Bytes(kvbench::BenchDir() + L"..\\bench-ftp\\port");
    return kv::Utf8ToWide(port);
}

void FtpBackupClicks(TBench& b, const std::function<void(POINT)>& click) {
    b.Click(Tile(40, 166));    // back up your data
    b.Click(Tile(40, 40));     // back up files
    b.Click(Tile(292, 40));    // to an FTP server
    b.Click(kBackUp, false);   // add a folder
    if (!b.kvn().ChooseInFolderBrowser(kTree)) std::printf("the folder browser did not choose the tree\n");
    b.Click(kNext);
    auto field = [](int top, int width) { return On(8 + 120, 8 + top, width, 21); };
    b.Type(field(36, 190), L"127.0.0.1");
    b.Type(On(8 + 362, 8 + 36, 60, 21), FtpPort());
    b.Type(field(64, 302), L"/");
    b.Type(field(92, 190), L"backup");
    b.Type(field(120, 190), L"s3cret!");
    click(kBackUp);
}

TRun FtpBackup(TBench& b) {
    TRun run;
    FtpBackupClicks(b, [&](POINT p) { run = b.Measure([&] { UserClick(b.Main(), p); }); });
    run.left = "server folder: " + std::to_string(CountFiles(kvbench::BenchDir() + L"..\\bench-ftp\\root")) + " files";
    return run;
}

TRun FtpRestore(TBench& b) {
    FtpBackupClicks(b, [&](POINT p) {
        UserClick(b.Main(), p);
        WaitUntil([&] { return b.kvn().MessageSign() > 0; }, 600000);
        b.CloseNotice();
    });
    return RestoreAside(b, 294, [&] {
        // It asks first; the Yes starts the job.
        UserClick(b.Main(), On(429, 384, 110, 22));
        HWND yes = b.kvn().WaitForControl(b.Caption(L"btnYes").c_str(), 600000);
        if (!yes) return TRun{.left = "no question before the FTP restore"};
        return b.Measure([&] { UserClickControl(yes); }, kCancelAfter, ::GetAncestor(yes, GA_ROOT));
    });
}

void Print(const char* kind, const TRun& r) {
    const bool windowMet = r.window >= 0 && r.window <= kGoalWindow;
    const bool pauseMet = r.pause < kGoalPause;
    const bool stopMet = r.stopped >= 0 && r.stopped <= kGoalStopped;
    std::printf("%s: work window after %.0f ms, longest pause %.2f s, stopped %.0f ms after Cancel", kind,
                r.window * 1000, r.pause, r.stopped * 1000);
    std::printf(" -- window %s, pause %s, stop %s%s\n", windowMet ? "met" : "NOT met", pauseMet ? "met" : "NOT met",
                stopMet ? "met" : "NOT met", r.ranOut ? " (the job ended before Cancel)" : "");
    std::printf("  %s; notice: %s\n", r.left.c_str(), kv::WideToUtf8(r.notice.substr(0, 120)).c_str());
    std::fflush(stdout);
}

}   // namespace

int wmain(int argc, wchar_t** argv) {
    const std::map<std::wstring, TRun (*)(TBench&)> kinds{
        {L"backup", Backup},          {L"pack", Pack},       {L"split", Split},
        {L"combine", Combine},        {L"restore", Restore}, {L"ftp-backup", FtpBackup},
        {L"ftp-restore", FtpRestore}, {L"shred", Shred}};
    std::vector<std::wstring> wanted;
    for (int i = 1; i < argc; ++i) wanted.push_back(argv[i]);
    if (wanted.empty())
        wanted = {L"backup", L"pack", L"split", L"combine", L"restore", L"ftp-backup", L"ftp-restore", L"shred"};
    if (CountFiles(kTree) != kTreeFiles || SizeOf(kBig) != kBigSize || SizeOf(kEarlier) <= 0 ||
        CountFiles(kJunk) == 0) {
        std::printf("the bench data is missing (scripts/bench.sh starts makes it)\n");
        return 2;
    }
    const std::wstring bin = kvbench::BenchDir() + L"..\\bin\\";
    ::CreateDirectoryW(kStore.c_str(), nullptr);
    bool allMet = true;
    for (const std::wstring& kind : wanted) {
        const auto found = kinds.find(kind);
        if (found == kinds.end()) {
            std::wprintf(L"no kind %ls\n", kind.c_str());
            return 2;
        }
        // Each kind in a fresh copy of the program: nothing of the last kind's
        // settings (scan folders, quick navigation) changes where it clicks.
        RemoveFolder(kv::ExcludeTrailingBackslash(kProgram));
        if (!kvbench::CopyTree(bin, kProgram) || !PrepareSet()) {
            std::wprintf(L"cannot copy the program folder %ls\n", bin.c_str());
            return 2;
        }
        TBench bench;
        if (!bench.Up()) {
            std::printf("kvn.exe showed no window\n");
            return 2;
        }
        const TRun run = found->second(bench);
        Print(kv::WideToUtf8(kind).c_str(), run);
        allMet = allMet && run.window >= 0 && run.window <= kGoalWindow && run.pause < kGoalPause && run.stopped >= 0 &&
                 run.stopped <= kGoalStopped;
    }
    return allMet ? 0 : 1;
}
