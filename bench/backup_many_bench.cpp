// A backup of a folder of many small files as the backup page makes it (a
// file that cannot be read left out): the list built, then the archive
// written, both asked to go on through the one callback that keeps the
// window answering (the job's pump). Prints the
// milliseconds, the archive's size and the longest time between two calls
// of that callback, which is the longest time the window would not answer;
// scripts/bench.sh backup-many times Info-ZIP's "zip -r" on the same folder
// between runs. Then the same backup once more into a second archive, with
// Cancel pressed 2 s into it: prints the time from the Cancel to the job's
// end and the longest step between two calls after it (a stopped job's
// callback still keeps the window painted, as the backup page's does).
//   backup_many_bench.exe <folder> <archive> <level>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ArchiveBench.h"
#include "BenchTimer.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"

namespace bk = kvn::backup;

namespace {

// Seconds since the first call; the longest step between two calls.
class TPumpGaps {
public:
    TPumpGaps() {
        ::QueryPerformanceFrequency(&freq_);
        ::QueryPerformanceCounter(&last_);
    }
    void Tick() {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        const double gap = static_cast<double>(now.QuadPart - last_.QuadPart) / static_cast<double>(freq_.QuadPart);
        ++calls_;
        if (gap > longest_) {
            longest_ = gap;
            longestAt_ = calls_;
        }
        last_ = now;
    }
    // The gaps from now on only.
    void Restart() {
        ::QueryPerformanceCounter(&last_);
        longest_ = 0;
    }
    double Longest() const { return longest_; }
    unsigned long long Calls() const { return calls_; }
    unsigned long long LongestAt() const { return longestAt_; }

private:
    LARGE_INTEGER freq_{}, last_{};
    double longest_ = 0;
    unsigned long long calls_ = 0, longestAt_ = 0;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    const auto args = ReadArchiveBenchArgs(argc, argv, "backup_many_bench");
    if (!args) return 2;
    bk::TArchiveResult r;
    size_t listed = 0;
    TPumpGaps gaps;
    const auto keepGoing = [&gaps] {
        gaps.Tick();
        return true;
    };
    const double seconds = Seconds([&] {
        gaps = TPumpGaps();
        const auto list = bk::BuildBackupList({{args->folder, bk::TSelectionKind::Folder}}, keepGoing);
        listed = list.size();
        r = bk::WriteBackupArchive(list, args->zip, {.level = args->level, .leaveOutUnreadable = true}, keepGoing,
                                   {});
        gaps.Tick();   // the end of the job
    });
    if (!BackupDone(r)) return 1;
    std::printf("backup %.1f ms, %llu bytes, %zu listed, %u entries, longest pause %.1f ms (ending call %llu of %llu)\n",
                seconds * 1000, FileBytes(args->zip), listed, r.added, gaps.Longest() * 1000, gaps.LongestAt(),
                gaps.Calls());

    // Cancel pressed 2 s in: every later call answers "stop".
    const std::wstring cancelledZip = args->zip + L".cancelled.zip";
    ::DeleteFileW(cancelledZip.c_str());
    LARGE_INTEGER freq, start, cancelAt{}, end;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&start);
    bool cancelled = false;
    TPumpGaps after;
    const auto cancelling = [&] {
        if (cancelled) {
            after.Tick();
            return false;
        }
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        if (now.QuadPart - start.QuadPart < 2 * freq.QuadPart) return true;
        cancelled = true;
        cancelAt = now;
        after.Restart();
        return false;
    };
    const auto list = bk::BuildBackupList({{args->folder, bk::TSelectionKind::Folder}}, cancelling);
    bk::TArchiveResult c;
    const bool inListing = cancelled;
    if (cancelled) c.outcome = bk::TOutcome::Cancelled;
    else c = bk::WriteBackupArchive(list, cancelledZip, {.level = args->level, .leaveOutUnreadable = true}, cancelling, {});
    after.Tick();   // the end of the job
    ::QueryPerformanceCounter(&end);
    if (!cancelled || c.outcome != bk::TOutcome::Cancelled || ::GetFileAttributesW(cancelledZip.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "the cancelled backup did not end as cancelled without an archive\n");
        return 1;
    }
    std::printf("cancel answered in %.2f s, longest pause after it %.3f s (pressed %s)\n",
                static_cast<double>(end.QuadPart - cancelAt.QuadPart) / static_cast<double>(freq.QuadPart),
                after.Longest(), inListing ? "while the list was built" : "while the archive was written");
    return 0;
}
