#pragma once
// The benchmarks that start the real program run it from a copy of the
// built program folder, as a user's installed copy.
#include <windows.h>

#include <string>

#include "core/Handles.h"

namespace kvbench {

// The folder of the benchmark program (the build's bench-bin).
inline std::wstring BenchDir() {
    wchar_t buf[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring dir(buf, n);
    dir.resize(dir.find_last_of(L'\\') + 1);
    if (dir.size() < 3 || dir[1] != L':') dir = L"D:\\bench-bin\\";   // started by a Unix path
    return dir;
}

// Copies a folder with everything below it; both end with a backslash.
inline bool CopyTree(const std::wstring& from, const std::wstring& to) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileW((from + L"*").c_str(), &fd));
    if (!find) return false;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        bool ok = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                      ? CopyTree(from + name + L"\\", to + name + L"\\")
                      : ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE) != FALSE;
        if (!ok) return false;
    } while (::FindNextFileW(find.get(), &fd));
    return true;
}

}   // namespace kvbench
