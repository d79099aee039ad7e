// Duplicate finder benchmark over the walk benchmark's tree of 200,000 files
// and a planted folder of copies beside it: the name-and-size duplicate scan
// (walk, grouping of every file, groups rated, no window) beside a bare
// FindFirstFileExW walk of the same roots in the same run. Goal: at most
// 1.35 times the walk (the grouping adds at most a tenth to the scan's own
// 1.25).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "core/TreeSearchEngine.h"
#include "logic/Scans/DuplicateGroups.h"
#include "logic/Scans/FileScan.h"

using bench::BareWalk;
using bench::Seconds;

namespace {

constexpr int kRuns = 3;
const std::wstring kPlanted = bench::kRoot + L"dupes\\";
const std::wstring kPlantedMark = bench::kRoot + L"dupes.complete";
// 500 names in four folders: in folders 0 to 2 of one size, in folder 3 one
// byte more, so name and size gives 500 groups of three.
constexpr int kPlantedNames = 500, kPlantedFolders = 4;

bool WriteSized(const std::wstring& path, DWORD size) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!h) return false;
    std::string bytes(size, 'd');
    DWORD n = 0;
    return ::WriteFile(h.get(), bytes.data(), size, &n, nullptr) && n == size;
}

bool PlantCopies() {
    if (::GetFileAttributesW(kPlantedMark.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    ::CreateDirectoryW(kPlanted.c_str(), nullptr);
    for (int d = 0; d < kPlantedFolders; ++d) {
        const std::wstring folder = kPlanted + L"copy" + std::to_wstring(d) + L"\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        for (int n = 0; n < kPlantedNames; ++n)
            if (!WriteSized(folder + L"Planted_" + std::to_wstring(n) + L".dat", 10 + (n % 7) + (d == 3 ? 1 : 0)))
                return false;
    }
    return bench::MakeEmptyFile(kPlantedMark);
}

} // namespace

int wmain() {
    if (!bench::BuildTree() || !PlantCopies()) return 1;
    const std::vector<std::wstring> roots{bench::kTree, kPlanted};
    kvn::TSafetyRules rules(kvn::MainProtectedFolders(), kvn::TJunkMasks());
    kvn::TFileScanner scanner;
    std::wstring currentPath;   // what the page's timer would show
    kvn::TScanCallbacks callbacks;
    callbacks.KeepGoing = [] { return true; };
    callbacks.CurrentPath = [&](const std::wstring& folder) { currentPath = folder; };

    long bareFiles = 0;
    auto bare = [&] {
        bareFiles = 0;
        for (const std::wstring& root : roots) BareWalk(root, bareFiles);
    };
    bare();   // warm the caches before timing
    double bestBare = 1e9, bestScan = 1e9, bestEmpty = 1e9;
    kvn::TScanSettings nothing;
    nothing.Mode = kvn::TScanMode::DuplicateFiles;   // the classifier finds nothing in this mode
    kvn::TFileClassifier none(nothing, rules);
    uint64_t met = 0;
    size_t groups = 0;
    int biggest = 0;
    for (int run = 0; run < kRuns; ++run) {
        bestBare = std::min(bestBare, Seconds(bare));
        kvn::TScanResult result;
        kvn::TDuplicateGrouper grouper(kvn::TDuplicateMode::NameAndSize, kvn::TAllowedDuplicates(), result.Files);
        bestScan = std::min(bestScan, Seconds([&] {
            met = scanner.RunDuplicates(roots, grouper, rules, callbacks, result).EntriesMet;
        }));
        groups = result.Groups.size();
        kvn::TScanResult empty;
        bestEmpty = std::min(bestEmpty, Seconds([&] { scanner.Run(roots, none, callbacks, empty); }));
        for (const kvn::TFile* g : result.Groups) biggest = std::max(biggest, g->Count());
    }

    // The grouping alone, over the entries kept in memory.
    struct Entry {
        int folder;
        std::wstring name;
        uint64_t size, write;
    };
    std::vector<std::wstring> folders;
    std::vector<Entry> entries;
    kv::TTreeSearchEngine collect;
    collect.OnFileFound = [&](const std::wstring& folder, const std::wstring& name, kv::TreeRow&,
                              WIN32_FIND_DATAW fd) {
        if (folders.empty() || folders.back() != folder) folders.push_back(folder);
        entries.push_back({static_cast<int>(folders.size()) - 1, name, kvn::EntrySize(fd),
                           kvn::FileTimeValue(fd.ftLastWriteTime)});
    };
    for (const std::wstring& root : roots) collect.Search(root, nullptr, true);
    double bestGrouping = 1e9, firstGrouping = 0;
    for (int run = 0; run < kRuns; ++run) {
        kvn::TFileStore store;
        kvn::TDuplicateGrouper grouper(kvn::TDuplicateMode::NameAndSize, kvn::TAllowedDuplicates(), store);
        const double t = Seconds([&] {
            for (const Entry& e : entries) grouper.Add(folders[e.folder], e.name, e.size, e.write);
            grouper.Finish();
        });
        if (run == 0) firstGrouping = t;
        bestGrouping = std::min(bestGrouping, t);
    }

    std::printf("files: bare walk %ld, duplicate scan met %llu, groups %zu (largest %d files)\n", bareFiles,
                static_cast<unsigned long long>(met), groups, biggest);
    std::printf("bare FindFirstFileExW walk:       best of %d %8.1f ms\n", kRuns, bestBare * 1000);
    std::printf("duplicate scan (name and size):   best of %d %8.1f ms\n", kRuns, bestScan * 1000);
    std::printf("  (the scan's walk finding nothing: %.1f ms)\n", bestEmpty * 1000);
    std::printf("  (the grouping alone, entries in memory: %.1f ms, the first time %.1f ms)\n", bestGrouping * 1000,
                firstGrouping * 1000);
    const double ratio = bestScan / bestBare;
    std::printf("ratio %.2fx (target at most 1.35x): %s\n", ratio, ratio <= 1.35 ? "met" : "NOT met");
    return bareFiles == static_cast<long>(met) && groups == static_cast<size_t>(kPlantedNames) && biggest == 3 ? 0
                                                                                                                : 1;
}
