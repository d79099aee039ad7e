#pragma once
// The "RecoveryFiles" page: the files in the recovery store, one row each
// under the day they were moved aside, restored to where they came from or
// forgotten (deleted from the store) when ticked. Rows that name no file of
// the store are listed as damaged and left alone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ShellTypes.h"
#include "logic/Recovery/RecoveryRun.h"
#include "tools/ToolHost.h"
#include "ui/Animate.h"

namespace kv {
class TreeListRow;
}

namespace kv::ui {
class TTreeList;
}

namespace kvn {

class TRecoveryPage {
public:
    explicit TRecoveryPage(TToolHost& host);
    void SetStore(recovery::TRecoveryStore* store) { store_ = store; }
    // Reads the store's rows again (each time the page opens), as a job. The
    // rows carry their records alone: texts and pictures are made for the
    // rows on screen.
    void Fill();

private:
    std::wstring CellText(const kv::TreeListRow& row);
    int RowIcon(const kv::TreeListRow& row);
    // The row's stored entry looked at once: a folder or link there makes
    // the row damaged.
    recovery::TRecoveryListing::TEntry& Checked(recovery::TRecoveryListing::TEntry& entry) const;
    void SelectAll(bool tick);
    using TRun = std::function<recovery::TRecoveryRunCount(
        recovery::TRecoveryRows&, const results::TRunProgressFunction&, const results::TKeepGoing&)>;
    recovery::TRecoveryRunCount RunOnTicked(const std::wstring& line, kv::ui::TCommonAVI clip, const TRun& run);
    struct TTicked {
        int files = 0;
        int damaged = 0;
        std::wstring firstSound, firstDamaged;
    };
    // Counted in a job: each ticked row's stored entry is looked at.
    std::optional<TTicked> Ticked();
    static std::wstring DamagedText(size_t damaged, const std::wstring& first);
    void RestoreClick();
    void ForgetClick();

    TToolHost& host_;
    recovery::TRecoveryStore* store_ = nullptr;
    kv::ui::TTreeList* list_ = nullptr;
    // The rows' records; the list's rows refer to them.
    recovery::TRecoveryListing files_;
    kv::TShellTypes types_;
    int folderIcon_ = -1;
};

// Why the store refused to take files (its database could not record where
// they go), as the notice of a move into it says.
std::wstring StoreRefusalText(const recovery::TRecoveryStore& store);

}   // namespace kvn
