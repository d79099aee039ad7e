#pragma once
// The safety rating of a finding, the same rule in both programs:
//   1. the folder lies under a protected folder (letter case aside): critical;
//   2. no name (a folder finding): warning;
//   3. a program or system file name ("*.exe; *.com; *.dll; *.386; *.vxd;
//      *.sys"): critical;
//   4. a name the junk masks match: safe;
//   5. anything else: warning.
// The folder is taken trimmed and with a trailing backslash; a protected
// folder is a plain prefix ("C:\WINDOWS" covers "C:\WINDOWS.OLD\" too).
// Every "System Keelhaven Recycled" store, at the root of any drive or share,
// counts as protected as well.
#include <string>
#include <string_view>
#include <vector>

#include "core/Match.h"
#include "logic/Scans/JunkList.h"
#include "logic/Scans/ScanFile.h"
#include "logic/WindowSetup.h"

namespace kvn {

inline constexpr wchar_t kSystemFileMasks[] = L"*.exe; *.com; *.dll; *.386; *.vxd; *.sys";

class TSafetyRules {
public:
    TSafetyRules(std::vector<std::wstring> protectedFolders, TJunkMasks junk);

    TSafety Rate(std::wstring_view folder, std::wstring_view name) const;
    TSafety Rate(const TFile& file) const { return Rate(file.Path, file.Name); }
    // The same for a name the junk masks are already known to match.
    TSafety RateJunk(std::wstring_view folder, std::wstring_view name) const;
    bool IsProtected(std::wstring_view folder) const;

    const std::vector<std::wstring>& ProtectedFolders() const noexcept { return protected_; }
    const TJunkMasks& Junk() const noexcept { return junk_; }

private:
    std::vector<std::wstring> protected_;
    TJunkMasks junk_;
    kv::TMatch system_;
};

// The main program's protected folders: the Windows folder as the system
// names it, "System Keelhaven Backups" at the root of the program folder's
// drive, and the program folder itself. Empty inputs add nothing.
std::vector<std::wstring> MainProtectedFolders(const std::wstring& windowsFolder, const std::wstring& programFolder);
std::vector<std::wstring> MainProtectedFolders();   // this system's and this program's

} // namespace kvn
