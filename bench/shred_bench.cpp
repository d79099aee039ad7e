// Shred benchmark: SecureDeleteFile on a 256 MiB file (seven passes, each
// flushed to the disk, then the delete). scripts/bench.sh shred runs it
// beside "shred -n 7 -u" on a file of the same size on the same disk and
// hands the best time of that over (--reference-ms); goal at most 1.1 times.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "logic/FileUtils/SecureDelete.h"

namespace {

constexpr uint64_t kSize = 256ull << 20;
const std::wstring kFile = bench::kRoot + L"shred.bin";

// A file of real blocks (not sparse), on the disk before the timing starts.
bool MakeFile() {
    kv::UniqueHandle h(::CreateFileW(kFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!h) return false;
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 + 3);
    for (uint64_t done = 0; done < kSize; done += block.size()) {
        DWORD put = 0;
        if (!::WriteFile(h.get(), block.data(), static_cast<DWORD>(block.size()), &put, nullptr) || put != block.size())
            return false;
    }
    return ::FlushFileBuffers(h.get());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    double referenceMs = 0;
    int runs = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::wcscmp(argv[i], L"--reference-ms") == 0) referenceMs = std::wcstod(argv[i + 1], nullptr);
        if (std::wcscmp(argv[i], L"--runs") == 0) runs = std::max(1, static_cast<int>(std::wcstol(argv[i + 1], nullptr, 10)));
    }
    ::CreateDirectoryW(bench::kRoot.c_str(), nullptr);
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        if (!MakeFile()) {
            std::fprintf(stderr, "cannot make the 256 MiB file\n");
            return 1;
        }
        kvn::TShredResult r;
        const double t = bench::Seconds([&] { r = kvn::SecureDeleteFile(kFile); });
        if (r.Status != kvn::TShredStatus::Removed || !r.Overwritten || r.Size != kSize) {
            std::fprintf(stderr, "SecureDeleteFile failed: error %lu\n", r.Error);
            return 1;
        }
        best = std::min(best, t);
    }
    std::printf("SecureDeleteFile, 256 MiB: best of %d %8.1f ms\n", runs, best * 1000);
    if (referenceMs > 0) {
        std::printf("shred -n 7 -u, 256 MiB:   %8.1f ms\n", referenceMs);
        const double ratio = best * 1000 / referenceMs;
        std::printf("ratio %.2fx (target at most 1.1x): %s\n", ratio, ratio <= 1.1 ? "met" : "NOT met");
    }
    return 0;
}
