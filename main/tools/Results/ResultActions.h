#pragma once
// What the result page does with its findings: tick or untick them all;
// remove the ticked ones (deleted, shredded or moved into the recovery store)
// in one run in the job scope with the progress window; pack them into a ZIP
// or hand them to the backup pages. From the list's context menu the same for
// the selected finding, its zip or backup archive, its move to a folder, and
// its Properties.
#include <functional>
#include <vector>

#include "logic/Results/RemoveCore.h"
#include "tools/ToolHost.h"

namespace kv::ui {
class TControl;
class TFlatProgressBar;
class TPopupMenu;
}

namespace kvn {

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
    // The result page is shown: found folders can only be removed, so their
    // archive and move actions are hidden.
    void ShowActionsFor(TScanMode mode);

private:
    void SelectAll(bool tick);
    void CleanAllClick();
    void RemoveTicked(results::TRemoveAction action);
    void RemoveSelected(results::TRemoveAction action);
    void ArchiveSelected(bool backup);
    void PackTicked();
    void BackupTicked();
    void PropertiesClick();
    results::TRemoveContext Context(const std::function<void()>& pump);
    int Slot() const;

    TToolHost& host_;
    recovery::TRecoveryStore* store_ = nullptr;
    kv::ui::TPopupMenu* cleanMenu_ = nullptr;   // the three ways, for the ticked findings
    kv::ui::TPopupMenu* listMenu_ = nullptr;    // the selected finding
    // Everything on the result page: a run disables it all (the filter too).
    std::vector<kv::ui::TControl*> PageControls() const;
};

} // namespace kvn
