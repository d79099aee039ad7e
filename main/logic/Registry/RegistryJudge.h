#pragma once
// How the registry cleaner judges one string: the path classifier, asked as
// the program that owns the value sees the file system, and the safety
// rating of the file the string names (the file scans' TSafetyRules).
#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Functions.h"
#include "core/Match.h"
#include "logic/Scans/Safety.h"

namespace kvn::registry {

// The two system folders a 32-bit program sees swapped. Tests point them at
// sandbox folders.
struct FileView {
    std::wstring system32;   // as GetSystemDirectoryW gives it
    std::wstring sysWow64;   // empty on a system without 32-bit programs
    static FileView OfThisSystem();
};

// Whether a key path lies in the 32-bit view (it has a "Wow6432Node" part).
bool IsWow64KeyPath(std::wstring_view keyPath);
// The text as a 32-bit program reads it: System32 means SysWOW64 (apart from
// the folders the system never redirects), Sysnative means System32.
std::wstring As32BitProgramSees(const std::wstring& text, const FileView& view);
// CheckCommandLineFile of the text, for a value of the 32-bit view as the
// 32-bit program sees the files.
int JudgeText(const std::wstring& text, bool view32, const FileView& view, kv::PathProbe& files);

// Remembers the file system's answers per drive and per name for one walk:
// the same files are named by many values.
class CachedPathProbe final : public kv::PathProbe {
public:
    explicit CachedPathProbe(kv::PathProbe& source) : source_(source) {}
    UINT DriveType(wchar_t driveLetter) override;
    Lookup LookUp(const std::wstring& name) override;

private:
    kv::PathProbe& source_;
    UINT drives_[26] = {};
    bool known_[26] = {};
    std::unordered_map<std::wstring, Lookup> names_;
    std::wstring key_;
};

// Safety level (0 safe, 1 warning, 2 critical) of the file a registry string
// names, by the file scans' rules: quotes, a ",index" and arguments after
// the file's extension are left out.
int RateNamedFile(const std::wstring& text, const TSafetyRules& rules);

} // namespace kvn::registry
