/*
 * Builds a fixed tree of empty files once and keeps it between runs, and supplies the raw walk and
 * the timer the benchmarks measure against. BuildTree writes its done-mark only after every file
 * exists, so an interrupted build is done again on the next run. BareWalk counts files recursively
 * into the caller's counter.
 */
#pragma once
// The benchmarks' file tree: 200,000 empty files in 2,000 folders under
// C:\kvbench\tree, made once and kept between runs, and the bare
// FindFirstFileExW walk the engine is measured against.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/Handles.h"

namespace bench {

inline const std::wstring kRoot = L"C:\\kvbench\\";
inline const std::wstring kTree = kRoot + L"tree\\";
inline const std::wstring kDoneMark = kRoot + L"tree.complete";
// Twenty groups of 100 folders with 100 files each gives 200,000 files.
constexpr int kTop = 20, kPerTop = 100, kFilesPerFolder = 100;   // 2,000 folders x 100 files
constexpr int kTreeFiles = kTop * kPerTop * kFilesPerFolder;

// ".tmp" is listed twice, so kExts[f % 10] makes two files in ten ".tmp".
inline const wchar_t* const kExts[] = {L".txt", L".tmp", L".dat", L".bak", L".log",
                                       L".doc", L".tmp", L".ini", L".jpg", L".cfg"};

inline bool MakeEmptyFile(const std::wstring& path) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return static_cast<bool>(h);
}

inline bool BuildTree() {
    // A tree left partial by a failed run has no mark; CREATE_ALWAYS then recreates the files that
    // are already there.
    if (::GetFileAttributesW(kDoneMark.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    std::printf("generating %d files under C:\\kvbench (once)...\n", kTreeFiles);
    std::fflush(stdout);
    ::CreateDirectoryW(kRoot.c_str(), nullptr);
    ::CreateDirectoryW(kTree.c_str(), nullptr);
    wchar_t part[64];
    for (int t = 0; t < kTop; ++t) {
        std::swprintf(part, 64, L"group%02d\\", t);
        const std::wstring top = kTree + part;
        ::CreateDirectoryW(top.c_str(), nullptr);
        for (int s = 0; s < kPerTop; ++s) {
            std::swprintf(part, 64, L"folder%03d\\", s);
            const std::wstring folder = top + part;
            ::CreateDirectoryW(folder.c_str(), nullptr);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                // The number counts across the group and the group number follows it, so every
                // name in the tree is unique: group 5, folder 3, file 7 gives "file_0307_05.ini".
                std::swprintf(part, 64, L"file_%04d_%02d%ls", s * kFilesPerFolder + f, t, kExts[f % 10]);
                if (!MakeEmptyFile(folder + part)) {
                    std::fwprintf(stderr, L"cannot create %ls%ls\n", folder.c_str(), part);
                    return false;
                }
            }
        }
    }
    return MakeEmptyFile(kDoneMark);
}

// The folder must end with a backslash; files is added to and never reset.
inline void BareWalk(const std::wstring& folder, long& files) {
    WIN32_FIND_DATAW fd;
    kv::FindHandle h(::FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                        nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!h) return;
    do {
        const wchar_t* n = fd.cFileName;
        // Skips only "." and "..", which would otherwise recurse forever.
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) BareWalk(folder + n + L"\\", files);
        else ++files;
    } while (::FindNextFileW(h.get(), &fd));
}

inline double Seconds(const std::function<void()>& run) {
    LARGE_INTEGER f, a, b;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&a);
    run();
    ::QueryPerformanceCounter(&b);
    // The counter ticks between the two reads, divided by the ticks per second.
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

} // namespace bench
