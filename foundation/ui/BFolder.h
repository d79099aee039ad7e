#pragma once
// The folder browser component of the report viewer and the scheduler.
#include <windows.h>

#include <initializer_list>
#include <string>

namespace kv {

enum class TBrowseFolderOption {
    bfBrowseForComputer,
    bfBrowseForPrinter,
    bfDontGoBelowDomain,
    bfReturnFileSystemAncestors,
    bfReturnOnlyFileSystemDirs,
};

class TBrowseFolderOptions {
public:
    constexpr TBrowseFolderOptions() noexcept = default;
    constexpr TBrowseFolderOptions(std::initializer_list<TBrowseFolderOption> options) noexcept {
        for (auto o : options) include(o);
    }
    constexpr bool contains(TBrowseFolderOption o) const noexcept { return bits_ & bit(o); }
    constexpr void include(TBrowseFolderOption o) noexcept { bits_ |= bit(o); }
    constexpr void exclude(TBrowseFolderOption o) noexcept { bits_ &= ~bit(o); }
    constexpr bool operator==(const TBrowseFolderOptions&) const noexcept = default;
    // The shell browse flags (BIF_...) of the options.
    UINT ShellFlags() const noexcept;

private:
    static constexpr unsigned bit(TBrowseFolderOption o) noexcept { return 1u << static_cast<unsigned>(o); }
    unsigned bits_ = 0;
};

class TBrowseFolder {
public:
    // The folder chosen by the last Execute; empty after a cancel.
    const std::wstring& FolderPath() const noexcept { return folderPath_; }
    TBrowseFolderOptions DisplayOptions{TBrowseFolderOption::bfReturnOnlyFileSystemDirs};
    std::wstring TitleText = L"Choose the Folder";

    // Shows the shell folder browser; true when a folder with a file-system
    // path was chosen. A cancel and a browser that cannot be shown are both
    // false, told by the result only: nothing else is shown.
    bool Execute(HWND owner);

private:
    std::wstring folderPath_;
};

} // namespace kv
