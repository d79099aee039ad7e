// A backup of a folder as the backup tool makes it: the list built, then the
// archive written at the given level. Prints the milliseconds and the
// archive's size; scripts/bench.sh zip times Info-ZIP's "zip -r" on the same
// folder between runs.
//   zip_bench.exe <folder> <archive> <level>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTimer.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/BackupList.h"

namespace bk = kvn::backup;

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zip_bench <folder> <archive> <level>\n");
        return 2;
    }
    const std::wstring folder = argv[1], zip = argv[2];
    const int level = std::wcstol(argv[3], nullptr, 10);
    ::DeleteFileW(zip.c_str());
    bk::TArchiveResult r;
    const double seconds = Seconds([&] {
        const auto list = bk::BuildBackupList({{folder, bk::TSelectionKind::Folder}}, {});
        r = bk::WriteBackupArchive(list, zip, {.level = level}, {}, {});
    });
    if (r.outcome != bk::TOutcome::Done) {
        std::fprintf(stderr, "backup failed: %ls\n", r.error.c_str());
        return 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    ::GetFileAttributesExW(zip.c_str(), GetFileExInfoStandard, &fa);
    const unsigned long long bytes = (static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    std::printf("backup %.1f ms, %llu bytes, %u entries\n", seconds * 1000, bytes, r.added);
    return 0;
}
