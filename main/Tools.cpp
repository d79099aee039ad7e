/*
 * Builds the table of the main window's tools. Each row ties a menu button and its label to an
 * optional scan mode, the page it opens and a factory that makes the tool's code, or nullptr when
 * no tool code is made. Several rows share a factory, such as the six drive scans. BackupLocal and
 * BackupRemote open the same page and differ only by their mode. ToolTable hands out the rows in
 * table order.
 */
#include "Tools.h"

#include "tools/FolderCleaner/FolderCleanerTool.h"
#include "tools/Privacy/PrivacyTool.h"
#include "tools/Registry/RegistryTool.h"
#include "tools/Results/ResultsTool.h"
#include "tools/Scans/ScansTool.h"
#include "tools/Shutdown/ShutdownTool.h"
#include "tools/Startup/StartupTool.h"
#include "tools/Tweaks/TweaksTool.h"
#include "tools/Uninstall/UninstallTool.h"

namespace kvn {

namespace {
using M = TScanMode;
using P = TPage;

// Rows with std::nullopt open a page without choosing a scan mode. The last row has no button and
// no label; it exists only to make the results page's tool.
const TToolRow kTools[] = {
    {L"btnJunkFiles", L"labJunkFiles", M::JunkFiles, P::Drives, MakeScansTool},
    {L"btnLargeFiles", L"labLargeFiles", M::LargeFiles, P::Drives, MakeScansTool},
    {L"btnOldFiles", L"labOldFiles", M::OldFiles, P::Drives, MakeScansTool},
    {L"btnEmptyFolders", L"labEmptyFolders", M::EmptyFolders, P::Drives, MakeScansTool},
    {L"btnBrokenLinks", L"labBrokenLinks", M::BrokenLinks, P::Drives, MakeScansTool},
    {L"btnDuplicateFiles", L"labDuplicateFiles", M::DuplicateFiles, P::Drives, MakeScansTool},
    {L"btnFolderCleaner", L"labFolderCleaner", M::FolderCleaner, P::FolderCleaner, MakeFolderCleanerTool},
    {L"btnInternetPrivacy", L"labInternetPrivacy", M::InternetPrivacy, P::InternetPrivacy, MakePrivacyTool},
    {L"btnRegistryCleaner", L"labRegistryCleaner", M::RegistryCleaner, P::CleanOptions, MakeRegistryTool},
    {L"btnSplitCombineFiles", L"labSplitCombineFiles", std::nullopt, P::SplitCombine, nullptr},
    {L"btnSplitFiles", L"labSplitFiles", M::SplitFiles, P::SplitFiles, nullptr},
    {L"btnCombineFiles", L"labCombineFiles", M::CombineFiles, P::UnsplitFiles, nullptr},
    {L"btnBackupRestoreBackupFiles", L"labBackupRestoreBackupFiles", std::nullopt, P::Backup, nullptr},
    {L"btnBackupRestoreRestoreFiles", L"labBackupRestoreRestoreFiles", std::nullopt, P::Restore, nullptr},
    {L"btnBackupLocal", L"labBackupLocal", M::BackupLocal, P::BackupSelectFiles, nullptr},
    {L"btnBackupRemote", L"labBackupRemote", M::BackupRemote, P::BackupSelectFiles, nullptr},
    {L"btnStartUpManager", L"labStartUpManager", std::nullopt, P::StartUpManager, MakeStartupTool},
    {L"btnShutDownManager", L"labShutDownManager", std::nullopt, P::ShutdownManager, MakeShutdownTool},
    {L"btnSystemTweak", L"labSystemTweak", std::nullopt, P::SystemTweak, MakeTweaksTool},
    {L"btnAddRemovePrograms", L"labAddRemovePrograms", std::nullopt, P::AddRemovePrograms, MakeUninstallTool},
    {nullptr, nullptr, std::nullopt, P::ScanResults, MakeResultsTool},
};
} // namespace

// The span views a static array, so it stays valid for the whole run of the program.
std::span<const TToolRow> ToolTable() { return kTools; }

} // namespace kvn
