// Folder walk benchmark: a tree of 200,000 empty files walked by a bare
// FindFirstFileExW loop and by the walk engine with the mask matcher on every
// file. Goal: the engine with matching costs at most 1.25 times the bare walk.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchTree.h"
#include "core/TreeSearchEngine.h"
#if __has_include("core/Match.h")
#include "core/Match.h"
#define KV_HAVE_MATCH 1
#endif

using bench::BareWalk;
using bench::BuildTree;
using bench::kTree;
using bench::Seconds;

namespace {
constexpr int kRuns = 3;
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
