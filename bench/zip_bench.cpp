// A backup of a folder as the backup tool makes it: the list built, then the
// archive written at the given level. Prints the milliseconds and the
// archive's size; scripts/bench.sh zip times Info-ZIP's "zip -r" on the same
// folder between runs.
//   zip_bench.exe <folder> <archive> <level>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ArchiveBench.h"
#include "BenchTimer.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"

namespace bk = kvn::backup;

int wmain(int argc, wchar_t** argv) {
    const auto args = ReadArchiveBenchArgs(argc, argv, "zip_bench");
    if (!args) return 2;
    bk::TArchiveResult r;
    const double seconds = Seconds([&] {
        const auto list = bk::BuildBackupList({{args->folder, bk::TSelectionKind::Folder}}, {});
        r = bk::WriteBackupArchive(list, args->zip, {.level = args->level}, {}, {});
    });
    if (!BackupDone(r)) return 1;
    std::printf("backup %.1f ms, %llu bytes, %u entries\n", seconds * 1000, FileBytes(args->zip), r.added);
    return 0;
}
