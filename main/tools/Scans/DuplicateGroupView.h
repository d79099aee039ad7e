#pragma once
// The duplicate finder's groups on the result page: the group list beside the
// finding list, and the group view (selecting a group lists its files that
// still exist, as findings the result actions act on one by one).
#include "core/ShellTypes.h"
#include "logic/Navigation.h"

namespace kv::ui {
class TForm;
class TTreeList;
}

namespace kvn {

class TResultList;

class TDuplicateGroupView {
public:
    TDuplicateGroupView(kv::ui::TForm& form, TResultList& results);

    // Empties the group list (before the records behind it go).
    void Clear();
    // After a scan: in the duplicate finder the group list with a row per
    // group of the findings, the first one selected; in the other tools the
    // finding list alone, as wide as the page.
    void Show(TScanMode mode);

private:
    void ShowGroup(int row);

    TResultList& results_;
    kv::ui::TTreeList* groups_ = nullptr;
    kv::TShellTypes types_;   // the group rows' icons, asked as they are shown
};

} // namespace kvn
