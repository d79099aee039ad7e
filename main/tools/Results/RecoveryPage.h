#pragma once
// The "RecoveryFiles" page: the files in the recovery store, one row each
// under the day they were moved aside, restored to where they came from or
// forgotten (deleted from the store) when ticked. Rows that name no file of
// the store are listed as damaged and left alone.
#include <functional>
#include <string>

#include "tools/ToolHost.h"
#include "ui/Animate.h"

namespace kv::ui {
class TTreeList;
}

namespace kvn {

namespace recovery {
class TRecoveryStore;
struct TRecoveryFile;
}

class TRecoveryPage {
public:
    explicit TRecoveryPage(TToolHost& host);
    void SetStore(recovery::TRecoveryStore* store) { store_ = store; }
    // Reads the store's rows again (each time the page opens).
    void Fill();

private:
    void SelectAll(bool tick);
    void RunOnTicked(const std::wstring& line, kv::ui::TCommonAVI clip,
                     const std::function<bool(const recovery::TRecoveryFile&)>& handle);
    struct TTicked {
        int files = 0;
        int damaged = 0;
        std::wstring firstSound, firstDamaged;
    };
    TTicked Ticked() const;
    static std::wstring DamagedText(const TTicked& ticked);
    void RestoreClick();
    void ForgetClick();

    TToolHost& host_;
    recovery::TRecoveryStore* store_ = nullptr;
    kv::ui::TTreeList* list_ = nullptr;
    int folderIcon_ = -1;
};

// Why the store refused to take files (its database could not record where
// they go), as the notice of a move into it says.
std::wstring StoreRefusalText(const recovery::TRecoveryStore& store);

} // namespace kvn
