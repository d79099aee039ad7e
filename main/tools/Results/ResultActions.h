#pragma once
// What the result page does with its findings: tick or untick them all;
// remove the ticked ones (deleted, shredded or moved into the recovery store)
// in one run in the job scope with the progress window; pack them into a ZIP
// or hand them to the backup pages. From the list's context menu the same for
// the selected finding, its zip or backup archive, its move to a folder, and
// its Properties.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "logic/Backup/BackupArchive.h"
#include "logic/FileUtils/SecureDelete.h"
#include "logic/Notice.h"
#include "logic/Results/RemoveCore.h"
#include "tools/ToolHost.h"

namespace kv::ui {
class TControl;
class TForm;
class TJobScope;
class TPopupMenu;
}   // namespace kv::ui

namespace kvn {

class TProgressShown;
class TResultList;

namespace recovery {
class TRecoveryStore;
}

class TResultActions {
public:
    // moveSelected: the menu's "move to a folder" for the selected finding.
    TResultActions(TToolHost& host, std::function<void()> moveSelected);
    // The menus' captions are messages.
    void Setup();
    // The store moves go to; none until the recovery database is open.
    void SetStore(recovery::TRecoveryStore* store) { store_ = store; }
    // The result page is shown: the archive and move actions the tool's
    // findings offer (found folders and junk files none).
    void ShowActionsFor(TScanMode mode);

private:
    void SelectAll(bool tick);
    void CleanAllClick();
    void RemoveTicked(results::TRemoveAction action);
    void RemoveSelected(results::TRemoveAction action);
    void ArchiveSelected(bool backup);
    void PackTicked();
    backup::TArchiveResult WriteArchive(const std::vector<std::wstring>& paths, const std::wstring& zipPath,
                                        bool withPathList, kv::ui::TJobScope& job, TProgressShown& window);
    void BackupTicked();
    void Tell(const std::optional<TNotice>& notice);
    // Whether a finding is ticked; says so when none is.
    bool AnyTicked();
    void PropertiesClick();
    // Asked after every chunk a shred writes, with the bytes written of all
    // its passes: false stops the shred there.
    results::TRemoveContext Context(const TShredProgress& goOn);
    int Slot() const;

    TToolHost& host_;
    recovery::TRecoveryStore* store_ = nullptr;
    kv::ui::TPopupMenu* cleanMenu_ = nullptr;   // the three ways, for the ticked findings
    kv::ui::TPopupMenu* listMenu_ = nullptr;    // the selected finding
};

// Everything on the result page a run disables (the filter too).
std::vector<kv::ui::TControl*> ResultPageControls(kv::ui::TForm& form);

// Whether a row the ticked-findings actions act on is ticked.
bool AnyTickedFinding(TResultList& results);

} // namespace kvn
