#pragma once
// The two title tables of the main window: a title per page and a title per
// tool code, filled once from message keys of the language file.
#include <array>
#include <string>
#include <string_view>

#include "core/Language.h"
#include "logic/Navigation.h"

namespace kvn {

// Message keys by page index; an empty key means "take the tool's title".
// The main menu page has no key: its title is kMainFormTitle as it stands.
inline constexpr std::array<std::wstring_view, kPageCount> kPageTitleKeys = {
    L"",                         // MainForm (kMainFormTitle)
    L"", L"",                    // Drives, Scan
    L"sModCleanMyComputer",      // CleanMyComputer
    L"", L"", L"",               // CleanOptions, ScanResults, ScanStatistics
    L"sModRestoreDeletedFiles",  // RecoveryFiles
    L"",                         // RegistryCleaner
    L"sModAdvancedFeatures",     // AdvancedFeatures
    L"sModInternetPrivacy",      // InternetPrivacy
    L"",                         // FolderCleaner
    L"sModSplitCombine",         // SplitCombine
    L"sModSplitFiles",           // SplitFiles
    L"sModCombineFiles",         // UnsplitFiles
    L"",                         // BackupSelectFiles
    L"sModBackupMyData",         // BackupRestore
    L"sModBackup",               // Backup
    L"",                         // BackupOptions
    L"sModBackupRestore",        // Restore
    L"sModSystemConfiguration",  // SystemConfiguration
    L"sModStartupManager",       // StartUpManager
    L"sModUninstallPrograms",    // AddRemovePrograms
    L"sModShutdownManager",      // ShutdownManager
    L"sModSystemTweak",          // SystemTweak
};
inline constexpr std::wstring_view kMainFormTitle = L" ";

// Message keys by tool code; codes 0 and 6 have none.
inline constexpr std::array<std::wstring_view, kToolCodeCount> kToolTitleKeys = {
    L"", L"sModJunkFiles", L"sModLargeFiles", L"sModOldFiles", L"sModBrokenLinks", L"sModEmptyFolders", L"",
    L"sModRegistryCleaner", L"sModInternetPrivacy", L"sModFolderCleaner", L"sModSplitFiles", L"sModCombineFiles",
    L"sModBackupLocal", L"sModBackupRemote", L"sModDuplicateFiles",
};

class TTitleTables {
public:
    TTitleTables() = default;   // all titles empty
    static TTitleTables Load(const kv::TLanguage& language = kv::CurrentLanguage());

    // Empty for a page or code outside the tables.
    const std::wstring& PageTitle(TPage page) const;
    const std::wstring& ToolTitle(TScanMode mode) const;
    // The page's own title when it is not empty, else the tool's title.
    const std::wstring& TitleFor(TPage page, TScanMode mode) const;

private:
    std::array<std::wstring, kPageCount> pages_;
    std::array<std::wstring, kToolCodeCount> tools_;
};

} // namespace kvn
