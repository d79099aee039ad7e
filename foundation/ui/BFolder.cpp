#include "ui/BFolder.h"

#include "core/ShellHandles.h"

namespace kv {

UINT TBrowseFolderOptions::ShellFlags() const noexcept {
    struct Flag { TBrowseFolderOption option; UINT flag; };
    static constexpr Flag flags[] = {
        {TBrowseFolderOption::bfBrowseForComputer, BIF_BROWSEFORCOMPUTER},
        {TBrowseFolderOption::bfBrowseForPrinter, BIF_BROWSEFORPRINTER},
        {TBrowseFolderOption::bfDontGoBelowDomain, BIF_DONTGOBELOWDOMAIN},
        {TBrowseFolderOption::bfReturnFileSystemAncestors, BIF_RETURNFSANCESTORS},
        {TBrowseFolderOption::bfReturnOnlyFileSystemDirs, BIF_RETURNONLYFSDIRS},
    };
    UINT result = 0;
    for (const auto& f : flags)
        if (contains(f.option)) result |= f.flag;
    return result;
}

bool TBrowseFolder::Execute(HWND owner) {
    folderPath_.clear();
    wchar_t displayName[MAX_PATH] = {};
    OleInitScope ole;
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = TitleText.c_str();
    info.ulFlags = DisplayOptions.ShellFlags();
    UniquePidl chosen(::SHBrowseForFolderW(&info));
    if (!chosen) return false;   // cancelled, or the browser could not be shown
    // Only a real folder path is an answer: virtual items (the network, a
    // printer) leave the path empty.
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(chosen.get(), path) || !path[0]) return false;
    folderPath_ = path;
    return true;
}

} // namespace kv
