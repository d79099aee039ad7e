#pragma once
// The "RecoveryFiles" page: the files in the recovery store, one row each
// under the day they were moved aside, restored to where they came from or
// forgotten (deleted from the store) when ticked.
#include "tools/ToolHost.h"

namespace kv::ui {
class TTreeList;
}

namespace kvn {

namespace recovery {
class TRecoveryStore;
}

class TRecoveryPage {
public:
    explicit TRecoveryPage(TToolHost& host);
    void SetStore(recovery::TRecoveryStore* store) { store_ = store; }
    // Reads the store's rows again (each time the page opens).
    void Fill();

private:
    void SelectAll(bool tick);
    void RestoreClick();
    void ForgetClick();

    TToolHost& host_;
    recovery::TRecoveryStore* store_ = nullptr;
    kv::ui::TTreeList* list_ = nullptr;
    int folderIcon_ = -1;
};

} // namespace kvn
