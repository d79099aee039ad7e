#pragma once
// The duplicate finder's groups on the result page: the group list beside the
// finding list with the splitter between them, and the group view (selecting
// a group lists its files that still exist, as findings the result actions
// act on one by one). A group's count and size follow what is left of it.
#include <cstddef>
#include <functional>

#include "core/ShellTypes.h"
#include "logic/Navigation.h"

namespace kv::ui {
class TForm;
class TSplitter;
class TTreeList;
}

namespace kvn {

class TResultList;
struct TFile;

class TDuplicateGroupView {
public:
    TDuplicateGroupView(kv::ui::TForm& form, TResultList& results);

    // Empties the group list (before the records behind it go).
    void Clear();
    // Groups filled so far of all; false stops the filling there.
    using TFillProgress = std::function<bool(size_t done, size_t total)>;
    // After a scan: in the duplicate finder the group list with a row per
    // group of the findings, the first one selected; in the other tools the
    // finding list alone, as wide as the page.
    void Show(TScanMode mode, const TFillProgress& progress = {});

private:
    void ShowGroup(int row);
    // The selected group's row and record count what the finding list holds
    // of it.
    void FollowMembers();

    TResultList& results_;
    kv::ui::TTreeList* groups_ = nullptr;
    kv::ui::TSplitter* splitter_ = nullptr;
    TFile* shownGroup_ = nullptr;   // the group whose files the finding list shows
    kv::TShellTypes types_;         // the group rows' icons, asked as they are shown
};

} // namespace kvn
