#pragma once
// The registry cleaner's findings page: the list with the safety picture of
// each finding, ticking, and the removal of the ticked findings with their
// undo file written first.
#include <functional>
#include <vector>

#include "logic/Registry/RegistryScan.h"
#include "tools/ToolHost.h"

namespace kv::ui {
class TImageList;
class TTreeList;
}

namespace kvn {

class TRegistryCleanerPage {
public:
    // Builds the page's controls; `rescan` enters the tool again.
    TRegistryCleanerPage(TToolHost& host, std::function<void()> rescan);

    // The header, in the language's column names.
    void SetHeader();
    void Clear();
    void Show(std::vector<registry::Finding> findings);

private:
    void TickAll(bool ticked);
    void btnRegistryCleanerRemoveClick();

    TToolHost& host_;
    kv::ui::TTreeList* list_ = nullptr;
    kv::ui::TImageList* safety_ = nullptr;
};

} // namespace kvn
