#pragma once
// The Windows 9x boot options: section "Options" of "C:\msdos.sys", an INI
// file kept read-only (and hidden, system). Only what changed is written.
#include <windows.h>

#include <string>

namespace kvn::tweaks {

inline constexpr wchar_t kBootFile[] = L"C:\\msdos.sys";

enum class TBootMode { Safe, Normal, Dos };

struct TBootOptions {
    TBootMode mode = TBootMode::Dos;   // what missing keys read as
    bool warn = false, logo = false, keys = false, menu = false;
    int delay = 2;        // BootDelay, seconds
    int menuDelay = 30;   // BootMenuDelay, seconds
    bool operator==(const TBootOptions&) const = default;
};

// Missing keys (or a missing file) give the defaults above.
TBootOptions ReadBootOptions(const std::wstring& path);

// Writes the keys whose setting differs between `read` and `now`, boot mode
// first; nothing at all when none does. The read-only mark is taken off for
// the writing and set again, the file's other marks stay. False with the
// system's error code at the first key that cannot be written.
bool WriteBootOptions(const std::wstring& path, const TBootOptions& read, const TBootOptions& now, DWORD& error);

} // namespace kvn::tweaks
