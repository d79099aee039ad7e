#pragma once
// Looks at split sets on disk for the splitter's tests.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "core/FileSplitter.h"
#include "support/TestSupport.h"

namespace splittest {

// Names in a folder, sorted.
inline std::vector<std::wstring> Listing(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((folder + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring n = fd.cFileName;
        if (n != L"." && n != L"..") names.push_back(n);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// base.SPL, base.001, ... as long as they follow each other.
inline std::vector<std::wstring> VolumeFiles(const std::wstring& base) {
    std::vector<std::wstring> files;
    for (unsigned k = 0;; ++k) {
        wchar_t ext[16];
        swprintf(ext, 16, k == 0 ? L".SPL" : L".%03u", k);
        if (!kvtest::PathExists(base + ext)) return files;
        files.push_back(base + ext);
    }
}

// The shipped English texts, as a user reads the splitter's errors.
inline const kv::TLanguage& English() {
    static kv::TLanguage language;
    if (!language.IsLoaded()) language.LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    return language;
}

// The English message of the EFileError that f raises; empty when it raises none.
template <typename F>
std::wstring ErrorOf(F&& f) {
    try {
        f();
    } catch (const kv::EFileError& e) {
        return e.Message(English());
    }
    return L"";
}

} // namespace splittest
