// Registry cleaner benchmark: a scratch subtree of 100,000 values walked by a
// bare RegEnumKeyExW/RegEnumValueW loop (names and data read) and by the
// cleaner's walk, which judges every string value with the path classifier.
// Goal: the cleaner's walk costs at most twice the bare walk; the file
// look-ups are cached per name, so each file is looked up once per scan.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTimer.h"
#include "core/Handles.h"
#include "logic/Registry/RegistryScan.h"

namespace {

// Root of the files the registry values name; it ends in a backslash so FilePath, MakeFiles and
// ValueText can append names to it directly.
const std::wstring kFiles = L"C:\\kvbench\\registry\\";
// Written only after every file has been created, so a run that failed partway leaves no marker
// and the next run makes the files again.
const std::wstring kDoneMark = kFiles + L"files.complete";
const std::wstring kKey = L"Software\\KeelhavenTest\\RegistryBench";
// 50 x 20 = 1,000 keys, each with 100 values, so 100,000 values; wmain's exit status compares the
// bare walk's count against this product.
constexpr int kTop = 50, kPerTop = 20, kValuesPerKey = 100;   // 1,000 keys x 100 values
constexpr int kFolders = 20, kFilesPerFolder = 50;            // 1,000 files the values name
constexpr int kRuns = 3;

// The remainder by kFolders picks the folder, the quotient picks the file number and odd n gets
// .dll; for example, n = 21 gives dir01\file001.dll.
std::wstring FilePath(int n) {
    wchar_t path[128];
    std::swprintf(path, 128, L"%lsdir%02d\\file%03d.%ls", kFiles.c_str(), n % kFolders, n / kFolders,
                  n % 2 ? L"dll" : L"exe");
    return path;
}

bool MakeFiles() {
    // The marker's presence means the whole set exists, so later runs skip creation.
    if (::GetFileAttributesW(kDoneMark.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    ::CreateDirectoryW(L"C:\\kvbench", nullptr);
    ::CreateDirectoryW(kFiles.c_str(), nullptr);
    // CreateDirectoryW results are not checked, so folders left by an earlier run are simply
    // reused.
    for (int d = 0; d < kFolders; ++d) {
        wchar_t dir[128];
        std::swprintf(dir, 128, L"%lsdir%02d", kFiles.c_str(), d);
        ::CreateDirectoryW(dir, nullptr);
    }
    for (int n = 0; n < kFolders * kFilesPerFolder; ++n) {
        // Each file is created empty; only its existence matters to the classifier's look-ups.
        kv::UniqueHandle h(::CreateFileW(FilePath(n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!h) return false;
    }
    kv::UniqueHandle mark(::CreateFileW(kDoneMark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return static_cast<bool>(mark);
}

// The kinds of data a real registry holds, in a fixed mix.
std::wstring ValueText(int i, DWORD& type) {
    type = REG_SZ;
    wchar_t text[256];
    // Spreads the value index over the 1,000 files; for example, i = 3 gives 23757 % 1000 = 757.
    const int file = (i * 7919) % (kFolders * kFilesPerFolder);
    // i % 10 fixes the mix: two tenths plain paths, then one tenth each of a quoted command line,
    // a path with a ",-n" suffix, a path under a "gone" folder MakeFiles never creates, a
    // %SystemRoot% path, a DWORD, a braced hex string and two tenths plain text.
    switch (i % 10) {
    case 0: case 1: std::swprintf(text, 256, L"%ls", FilePath(file).c_str()); break;
    case 2: std::swprintf(text, 256, L"\"%ls\" /arg %d", FilePath(file).c_str(), i); break;
    case 3: std::swprintf(text, 256, L"%ls,-%d", FilePath(file).c_str(), 100 + i % 900); break;
    case 4: std::swprintf(text, 256, L"%lsgone\\missing%03d.dll", kFiles.c_str(), i % 500); break;
    case 5: std::swprintf(text, 256, L"%%SystemRoot%%\\system32\\file%d.dll", i % 300); break;
    // The empty text is not written; the type tells MakeTree to store i itself as a REG_DWORD.
    case 6: type = REG_DWORD; return L"";
    case 7: std::swprintf(text, 256, L"{%08X-0000-0000-0000-000000000000}", i); break;
    default: std::swprintf(text, 256, L"Some setting value number %d", i); break;
    }
    return text;
}

bool MakeTree() {
    kv::RegKey base;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, base.put(),
                          nullptr) != ERROR_SUCCESS)
        return false;
    DWORD subkeys = 0;
    ::RegQueryInfoKeyW(base.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    // A complete tree has exactly kTop group keys under the base; any other count regenerates it,
    // and RegCreateKeyExW opens existing keys while RegSetValueExW overwrites their values.
    if (subkeys == kTop) return true;
    std::printf("generating %d registry values under HKCU\\%ls...\n", kTop * kPerTop * kValuesPerKey,
                kKey.c_str());
    std::fflush(stdout);
    // i runs over all 100,000 values, so ValueText's mix applies across the whole tree, not per
    // key.
    int i = 0;
    for (int t = 0; t < kTop; ++t) {
        for (int s = 0; s < kPerTop; ++s) {
            wchar_t path[64];
            std::swprintf(path, 64, L"Group%02d\\Key%02d", t, s);
            kv::RegKey key;
            if (::RegCreateKeyExW(base.get(), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr) !=
                ERROR_SUCCESS)
                return false;
            for (int v = 0; v < kValuesPerKey; ++v, ++i) {
                wchar_t name[32];
                std::swprintf(name, 32, L"Value%03d", v);
                DWORD type = 0;
                // String data is written with its terminator included, hence (size + 1) wide
                // characters.
                const std::wstring text = ValueText(i, type);
                if (type == REG_DWORD) {
                    const DWORD n = static_cast<DWORD>(i);
                    ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
                } else {
                    ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
                }
            }
        }
    }
    return true;
}

// Depth-first: every subkey is walked before the key's own values are counted; only values are
// counted, not keys.
void BareWalk(HKEY key, long& values) {
    DWORD subkeys = 0, maxSub = 0, count = 0, maxName = 0, maxData = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr, &count, &maxName, &maxData,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // One buffer serves both loops, sized to the longer of the longest subkey and value names plus
    // room for the terminator.
    std::wstring name(std::max(maxSub, maxName) + 2, L'\0');
    for (DWORD i = 0;; ++i) {
        // len must be reset each time because RegEnumKeyExW overwrites it with the length of the
        // name it returned.
        DWORD len = static_cast<DWORD>(name.size());
        if (::RegEnumKeyExW(key, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        kv::RegKey sub;
        // A subkey that cannot be opened is skipped and its values go uncounted.
        if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, sub.put()) == ERROR_SUCCESS) BareWalk(sub.get(), values);
    }
    // The data is read into this buffer so that the bare walk also pays for copying data, which
    // the cleaner needs for judging strings.
    std::vector<BYTE> data(maxData + 2);
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size()), type = 0, bytes = static_cast<DWORD>(data.size());
        if (::RegEnumValueW(key, i, name.data(), &len, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS) break;
        ++values;
    }
}

} // namespace

int wmain() {
    if (!MakeFiles() || !MakeTree()) {
        std::fprintf(stderr, "cannot make the bench data\n");
        return 1;
    }
    kv::RegKey base;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_READ, base.put()) != ERROR_SUCCESS) return 1;

    using namespace kvn::registry;
    ScanOptions simple;
    simple.roots = {{L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, kKey}};
    // NoClasses is a subkey MakeTree never creates.
    simple.classRoot = {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, kKey + L"\\NoClasses"};
    long keys = 0;
    // keepGoing always answers true, so no scan stops early; onKey counts keys for both modes,
    // because the copy below shares the same reference to keys.
    simple.keepGoing = [] { return true; };
    simple.onKey = [&](const std::wstring&) { ++keys; };
    ScanOptions advanced = simple;
    advanced.advanced = true;

    long bareValues = 0;
    size_t found = 0, foundAdvanced = 0;
    // This untimed walk brings the tree into memory so the first timed run is not slower than the
    // rest.
    BareWalk(base.get(), bareValues);   // warm the caches before timing
    double bestBare = 1e9, bestScan = 1e9, bestAdvanced = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // keys grows once per key in each of the two scans per run, so it is reset here and halved
        // when printed.
        bareValues = keys = 0;
        bestBare = std::min(bestBare, Seconds([&] { BareWalk(base.get(), bareValues); }));
        bestScan = std::min(bestScan, Seconds([&] { found = ScanRegistry(simple).findings.size(); }));
        bestAdvanced = std::min(bestAdvanced, Seconds([&] { foundAdvanced = ScanRegistry(advanced).findings.size(); }));
    }

    std::printf("values: %ld in %ld keys; findings: simple %zu, advanced %zu\n", bareValues, keys / 2,
                found, foundAdvanced);
    std::printf("bare RegEnumKeyExW/RegEnumValueW walk: best of %d %8.1f ms\n", kRuns, bestBare * 1000);
    std::printf("cleaner walk, simple mode:             best of %d %8.1f ms\n", kRuns, bestScan * 1000);
    std::printf("cleaner walk, advanced mode:           best of %d %8.1f ms\n", kRuns, bestAdvanced * 1000);
    // Only simple mode counts toward the goal; the advanced time is printed but not judged.
    const double ratio = bestScan / bestBare;
    std::printf("ratio %.2fx (target at most 2x): %s\n", ratio, ratio <= 2.0 ? "met" : "NOT met");
    // The exit status depends only on the value count, not on whether the ratio goal was met.
    return bareValues == kTop * kPerTop * kValuesPerKey ? 0 : 1;
}
