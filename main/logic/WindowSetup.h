#pragma once
// Window-free parts of the main window's set-up: the picture files it loads
// in guarded groups, and the folders it creates.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

struct TPictureLoad {
    std::wstring_view control;
    std::wstring_view file;
};

// Below the program folder.
inline constexpr wchar_t kBigPictureFolder[] = L"Data\\Buttons\\Big\\";
inline constexpr wchar_t kSmallPictureFolder[] = L"Data\\Buttons\\Small\\";
inline constexpr wchar_t kBackgroundPicture[] = L"Data\\bg.bmp";

// Area and tool pictures, in load order: the main menu's area pictures first.
inline constexpr size_t kMainMenuPictureCount = 5;
inline constexpr std::array<TPictureLoad, 31> kAreaToolPictures = {{
    {L"btnCleanMyComputer", L"clean my computer.bmp"},
    {L"btnSystemConfiguration", L"system configuration.bmp"},
    {L"btnBackupData", L"backup your data.bmp"},
    {L"btnAdvancedFeatures", L"advanced features.bmp"},
    {L"btnRestoreDeletedFiles", L"restore deleted.bmp"},
    {L"btnJunkFiles", L"junk files.bmp"},
    {L"btnLargeFiles", L"large files.bmp"},
    {L"btnOldFiles", L"old files.bmp"},
    {L"btnEmptyFolders", L"empty folders.bmp"},
    {L"btnBrokenLinks", L"broken links.bmp"},
    {L"btnFolderCleaner", L"quickly temporary folder cleaner.bmp"},
    {L"btnInternetPrivacy", L"internet privacy.bmp"},
    {L"btnDuplicateFiles", L"duplicate files.bmp"},
    {L"btnRegistryCleaner", L"registry cleaner.bmp"},
    {L"btnDefragment", L"defragment.bmp"},
    {L"btnSplitCombineFiles", L"split and combine.bmp"},
    {L"btnCleanInternetCache", L"cache.bmp"},
    {L"btnCleanInternetCookieFiles", L"cookies.bmp"},
    {L"btnCleanInternetRecentURL", L"url.bmp"},
    {L"btnCleanInternetHistory", L"history.bmp"},
    {L"btnCleanRecentDocuments", L"document.bmp"},
    {L"btnSplitFiles", L"split.bmp"},
    {L"btnCombineFiles", L"combine.bmp"},
    {L"btnBackupRestoreBackupFiles", L"backup files.bmp"},
    {L"btnBackupRestoreRestoreFiles", L"restore backuped.bmp"},
    {L"btnBackupLocal", L"backup local.bmp"},
    {L"btnBackupRemote", L"backup remote.bmp"},
    {L"btnStartUpManager", L"startup manager.bmp"},
    {L"btnShutDownManager", L"shutdown manager.bmp"},
    {L"btnSystemTweak", L"system tweak.bmp"},
    {L"btnAddRemovePrograms", L"uninstall bad programs.bmp"},}};
// Quick-navigation icons, in load order.
inline constexpr std::array<TPictureLoad, 5> kQuickNavIcons = {{
    {L"btnICleanMyComputer", L"clean my computer.bmp"},
    {L"btnISystemConfiguration", L"system configuration.bmp"},
    {L"btnIBackupData", L"backup your data.bmp"},
    {L"btnIAdvancedFeatures", L"advanced features.bmp"},
    {L"btnIRestoreDeletedFiles", L"restore deleted.bmp"},}};

// A guarded group: loads folder + file for each entry in order and stops at
// the first one that fails, leaving the rest as designed. Returns how many
// loaded.
size_t LoadPictureGroup(std::span<const TPictureLoad> group, const std::wstring& folder,
                        const std::function<bool(const TPictureLoad& entry, const std::wstring& path)>& load);

inline constexpr wchar_t kBackupsFolderName[] = L"System Keelhaven Backups";

// "C:" of "C:\x\", "\\server\share" of a UNC path, else empty.
std::wstring ExtractFileDrive(std::wstring_view path);
// Drive of the program folder + "\System Keelhaven Backups".
std::wstring BackupsFolder(const std::wstring& programFolder);
// The folders the set-up makes: Data, Temp, the backups folder, and
// "System Keelhaven Recycled" at the root of the Windows folder's drive.
std::vector<std::wstring> SetupFolders(const std::wstring& programFolder, const std::wstring& windowsFolder);
// Creates the folder with its missing parents; true when it exists after.
bool ForceDirectories(const std::wstring& path);
// Each folder on its own; one that cannot be made is skipped. Returns how
// many exist afterwards.
size_t CreateFolders(const std::vector<std::wstring>& folders);

} // namespace kvn
