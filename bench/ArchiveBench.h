#pragma once
// What the archive benchmarks share: their arguments, the check of the
// backup's outcome and the archive's size.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "logic/Backup/BackupArchive.h"

struct TArchiveBenchArgs {
    std::wstring folder, zip;
    int level = 6;
};

// <folder> <archive> <level>; the archive of an earlier run goes.
inline std::optional<TArchiveBenchArgs> ReadArchiveBenchArgs(int argc, wchar_t** argv, const char* name) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <archive> <level>\n", name);
        return std::nullopt;
    }
    TArchiveBenchArgs args{argv[1], argv[2], static_cast<int>(std::wcstol(argv[3], nullptr, 10))};
    ::DeleteFileW(args.zip.c_str());
    return args;
}

inline bool BackupDone(const kvn::backup::TArchiveResult& r) {
    if (r.outcome == kvn::backup::TOutcome::Done) return true;
    std::fprintf(stderr, "backup failed: %ls\n", r.error.c_str());
    return false;
}

inline unsigned long long FileBytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa);
    return (static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
}
