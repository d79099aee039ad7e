/*
 * Shows the shell's folder picker and keeps the chosen item's file-system path. The option set is
 * turned into the picker's flag bits through a fixed table of option and flag pairs.
 */
#include "core/BFolder.h"

#include <new>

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
    // Each option present in the set ORs in its bit, so an empty set yields 0.
    for (const auto& f : flags)
        if (contains(f.option)) result |= f.flag;
    return result;
}

bool TBrowseFolder::Execute(HWND owner) {
    std::wstring displayName;
    try {
        // The picker writes the display name into this buffer, which must hold MAX_PATH
        // characters. A failed allocation is reported in a box and ends the call with false.
        displayName.assign(MAX_PATH, L'\0');
    } catch (const std::bad_alloc&) {
        ::MessageBoxW(owner, L"Error in allocating the memory", nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    OleInitScope ole;
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName.data();
    info.lpszTitle = TitleText.c_str();
    info.ulFlags = DisplayOptions.ShellFlags();
    UniquePidl chosen(::SHBrowseForFolderW(&info));
    // The old path is cleared before the result is checked, so a cancelled or failed pick leaves
    // the stored path empty.
    folderPath_.clear();
    if (!chosen) return false;
    // Only a real folder path is an answer: virtual items (the network, a
    // printer) leave the path empty.
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(chosen.get(), path) || !path[0]) return false;
    folderPath_ = path;
    return true;
}

} // namespace kv
