// Test tool for checks made outside Wine: "splitset split FILE SIZE" cuts
// FILE into FILE's name with ".SPL" and the volumes after it;
// "splitset join FIRST TARGET" joins a set and prints "verified" or
// "unverified". A failure prints its message and exits with 1.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "core/FileSplitter.h"

int wmain(int argc, wchar_t** argv) {
    try {
        kv::TFileSplitter splitter;
        if (argc == 4 && wcscmp(argv[1], L"split") == 0) {
            splitter.SetFileName(argv[2]);
            splitter.SetSize(_wtoi64(argv[3]));
            splitter.Split();
            return 0;
        }
        if (argc == 4 && wcscmp(argv[1], L"join") == 0) {
            splitter.SetSplitFileName(argv[2]);
            splitter.SetFileName(argv[3]);
            std::puts(splitter.Join() == kv::TJoinCheck::Verified ? "verified" : "unverified");
            return 0;
        }
        std::fputs("usage: splitset split FILE SIZE | join FIRST TARGET\n", stderr);
        return 2;
    } catch (const kv::EFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
