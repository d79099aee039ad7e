// Split and combine of one file as the split tool runs them: the file cut
// into volumes of the given size, then the volumes joined into a new file.
// Prints the milliseconds of each; scripts/bench.sh split times the host's
// "split -b" and "cat" on the same file between runs.
//   split_bench.exe <file> <volume folder> <joined file> <volume bytes>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTimer.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/SplitCombine/SplitCombine.h"
#include "logic/UserLists.h"

namespace sc = kvn::splitcombine;

// The failure's message key and texts: the bench loads no language file.
std::wstring Told(const kv::TMessageText& error) {
    std::wstring text = error.key;
    for (const std::wstring& arg : error.args) text += L" " + arg;
    return text;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: split_bench <file> <volume folder> <joined file> <volume bytes>\n");
        return 2;
    }
    const std::wstring source = argv[1], folder = argv[2], joined = argv[3];
    const long long size = std::wcstoll(argv[4], nullptr, 10);
    const std::wstring data = kv::AddBackslash(folder) + L"db";
    ::CreateDirectoryW(data.c_str(), nullptr);
    kvn::UserLists lists;
    if (!lists.Open(data, data + L"\\").lists.opened) return 1;

    sc::TSplitResult split;
    const double splitSeconds = Seconds([&] { split = sc::SplitFile({source, folder, size, false, false}, {}, lists.Split); });
    if (split.outcome != sc::TOutcome::Done) {
        std::fprintf(stderr, "split failed: %ls\n", Told(split.error).c_str());
        return 1;
    }
    ::DeleteFileW(joined.c_str());
    sc::TCombineResult combine;
    const double combineSeconds =
        Seconds([&] { combine = sc::CombineFile(split.firstVolume, joined, [](const std::wstring&) { return true; }, {}); });
    if (combine.outcome != sc::TOutcome::Done) {
        std::fprintf(stderr, "combine failed: %ls\n", Told(combine.error).c_str());
        return 1;
    }
    std::printf("split %.1f ms (%u volumes), combine %.1f ms\n", splitSeconds * 1000, split.volumes,
                combineSeconds * 1000);
    return 0;
}
