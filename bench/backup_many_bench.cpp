// A backup of a folder of many small files as the backup page makes it (a
// file that cannot be read left out): the list built, then the archive
// written, both asked to go on through the one callback that keeps the
// window answering (the job's pump). Prints the
// milliseconds, the archive's size and the longest time between two calls
// of that callback, which is the longest time the window would not answer;
// scripts/bench.sh backup-many times Info-ZIP's "zip -r" on the same folder
// between runs. Then a backup of 40,000 of the files (the first five
// folders) into a second archive, twice: Cancel pressed 2 s into the backup,
// and 2 s into the archive's writing. Prints for each the time from the
// Cancel to the job's end and the longest step between two calls after it
// (a stopped job's callback still keeps the window painted, as the backup
// page's does).
//   backup_many_bench.exe <folder> <archive> <level>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArchiveBench.h"
#include "BenchTimer.h"
#include "PumpGaps.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"

namespace bk = kvn::backup;

using bench::TPumpGaps;

// The backup of rows with Cancel pressed 2 s after its start (or after the
// archive's writing began): every later call answers "stop".
bool CancelRun(const std::vector<bk::TSelection>& rows, const std::wstring& zip, int level, bool fromWriting) {
    ::DeleteFileW(zip.c_str());
    LARGE_INTEGER freq, start, cancelAt{}, end;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&start);
    bool cancelled = false, writing = false;
    const char* step = "while the list was built";
    TPumpGaps after;
    const auto cancelling = [&] {
        if (cancelled) {
            after.Tick();
            return false;
        }
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        if ((fromWriting && !writing) || now.QuadPart - start.QuadPart < 2 * freq.QuadPart) return true;
        cancelled = true;
        cancelAt = now;
        after.Restart();
        return false;
    };
    const auto list = bk::BuildBackupList(rows, cancelling);
    bk::TArchiveResult r;
    if (cancelled) {
        r.outcome = bk::TOutcome::Cancelled;
    } else {
        step = "before the archive was written";
        r = bk::WriteBackupArchive(list, zip, {.level = level, .leaveOutUnreadable = true}, cancelling,
                                   [&](std::uint64_t, std::uint64_t) {
                                       if (!writing) ::QueryPerformanceCounter(&start);
                                       if (!cancelled) step = "while the archive was written";
                                       writing = true;
                                       return true;
                                   });
    }
    after.Tick();   // the end of the job
    ::QueryPerformanceCounter(&end);
    if (!cancelled || r.outcome != bk::TOutcome::Cancelled || ::GetFileAttributesW(zip.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "the cancelled backup did not end as cancelled without an archive\n");
        return false;
    }
    std::printf("cancel %s: answered in %.2f s, longest pause after it %.3f s (pressed %s, %zu listed)\n",
                fromWriting ? "2 s into the writing" : "2 s into the backup",
                static_cast<double>(end.QuadPart - cancelAt.QuadPart) / static_cast<double>(freq.QuadPart),
                after.Longest(), step, list.size());
    return true;
}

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

    std::vector<bk::TSelection> some;
    for (const wchar_t* top : {L"t00", L"t01", L"t02", L"t03", L"t04"})
        some.push_back({args->folder + L"\\" + top, bk::TSelectionKind::Folder});
    for (const bool fromWriting : {false, true})
        if (!CancelRun(some, args->zip + L".cancelled.zip", args->level, fromWriting)) return 1;
    return 0;
}
