// Folder walk benchmark: a tree of 200,000 empty files walked by a bare
// FindFirstFileExW loop and by the walk engine with the mask matcher on every
// file. Goal: the engine with matching costs at most 1.25 times the bare walk.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "BenchTimer.h"
#include "core/Handles.h"
#include "core/TreeSearchEngine.h"
#if __has_include("core/Match.h")
#include "core/Match.h"
#define KV_HAVE_MATCH 1
#endif

namespace {

const std::wstring kRoot = L"C:\\kvbench\\";
const std::wstring kTree = kRoot + L"tree\\";
const std::wstring kDoneMark = kRoot + L"tree.complete";
constexpr int kTop = 20, kPerTop = 100, kFilesPerFolder = 100;   // 2,000 folders x 100 files
constexpr int kRuns = 3;

const wchar_t* const kExts[] = {L".txt", L".tmp", L".dat", L".bak", L".log",
                                L".doc", L".tmp", L".ini", L".jpg", L".cfg"};

bool MakeEmptyFile(const std::wstring& path) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return static_cast<bool>(h);
}

bool BuildTree() {
    if (::GetFileAttributesW(kDoneMark.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    std::printf("generating %d files under C:\\kvbench (once)...\n", kTop * kPerTop * kFilesPerFolder);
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

void BareWalk(const std::wstring& folder, long& files) {
    WIN32_FIND_DATAW fd;
    kv::FindHandle h(::FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                        nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!h) return;
    do {
        const wchar_t* n = fd.cFileName;
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) BareWalk(folder + n + L"\\", files);
        else ++files;
    } while (::FindNextFileW(h.get(), &fd));
}

} // namespace

int wmain() {
    if (!BuildTree()) return 1;

    long bareFiles = 0, engineFiles = 0, matched = 0;
    kv::TTreeSearchEngine engine;
#ifdef KV_HAVE_MATCH
    kv::TMatch match;
    match.SetMasks(L"*.tmp;*.bak");
    engine.OnFileFound = [&](const std::wstring&, const std::wstring& name, kv::TreeRow&, WIN32_FIND_DATAW) {
        ++engineFiles;
        if (match.Matches(name)) ++matched;
    };
    const char* what = "engine + TMatch";
#else
    engine.OnFileFound = [&](const std::wstring&, const std::wstring&, kv::TreeRow&, WIN32_FIND_DATAW) {
        ++engineFiles;
    };
    const char* what = "engine (TMatch not built yet)";
#endif

    BareWalk(kTree, bareFiles);   // warm the caches before timing
    double bestBare = 1e9, bestEngine = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        bareFiles = engineFiles = matched = 0;
        bestBare = std::min(bestBare, Seconds([&] { BareWalk(kTree, bareFiles); }));
        bestEngine = std::min(bestEngine, Seconds([&] { engine.Search(kTree, nullptr, true); }));
    }

    std::printf("files: bare walk %ld, engine %ld, matching *.tmp;*.bak %ld\n", bareFiles, engineFiles, matched);
    std::printf("bare FindFirstFileExW walk: best of %d %8.1f ms\n", kRuns, bestBare * 1000);
    std::printf("%-27s best of %d %8.1f ms\n", (std::string(what) + ":").c_str(), kRuns, bestEngine * 1000);
    const double ratio = bestEngine / bestBare;
    std::printf("ratio %.2fx (target at most 1.25x): %s\n", ratio, ratio <= 1.25 ? "met" : "NOT met");
    return bareFiles == engineFiles ? 0 : 1;
}
