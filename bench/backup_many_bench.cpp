// A backup of a folder of many small files as the backup page makes it (a
// file that cannot be read left out): the list built, then the archive
// written, both asked to go on through the one callback that keeps the
// window answering (the job's pump). Prints the
// milliseconds, the archive's size and the longest time between two calls
// of that callback, which is the longest time the window would not answer;
// scripts/bench.sh backup-many times Info-ZIP's "zip -r" on the same folder
// between runs.
//   backup_many_bench.exe <folder> <archive> <level>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: backup_many_bench <folder> <archive> <level>\n");
        return 2;
    }
    const std::wstring folder = argv[1], zip = argv[2];
    const int level = std::wcstol(argv[3], nullptr, 10);
    ::DeleteFileW(zip.c_str());
    bk::TArchiveResult r;
    size_t listed = 0;
    TPumpGaps gaps;
    const auto keepGoing = [&gaps] {
        gaps.Tick();
        return true;
    };
    const double seconds = Seconds([&] {
        gaps = TPumpGaps();
        const auto list = bk::BuildBackupList({{folder, bk::TSelectionKind::Folder}}, keepGoing);
        listed = list.size();
        r = bk::WriteBackupArchive(list, zip, {.level = level, .leaveOutUnreadable = true}, keepGoing, {});
        gaps.Tick();   // the end of the job
    });
    if (r.outcome != bk::TOutcome::Done) {
        std::fprintf(stderr, "backup failed: %ls\n", r.error.c_str());
        return 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    ::GetFileAttributesExW(zip.c_str(), GetFileExInfoStandard, &fa);
    const unsigned long long bytes = (static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    std::printf("backup %.1f ms, %llu bytes, %zu listed, %u entries, longest pause %.1f ms (ending call %llu of %llu)\n",
                seconds * 1000, bytes, listed, r.added, gaps.Longest() * 1000, gaps.LongestAt(), gaps.Calls());
    return 0;
}
