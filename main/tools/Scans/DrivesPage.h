#pragma once
// The drives page: the scan-path list (every fixed drive at start, folders
// the user adds) with its four buttons. The scans read the ticked rows.
#include <string>
#include <vector>

#include "logic/Scans/ScanPaths.h"

namespace kv::ui {
class TForm;
class TTreeList;
}

namespace kvn {

class TDrivesPage {
public:
    explicit TDrivesPage(kv::ui::TForm& form);

    // Replaces the rows by every fixed drive, ticked.
    void ListAllDrives();
    // The folders a scan walks, from the ticked rows.
    std::vector<std::wstring> Roots(TRootFilter filter) const;
    void Focus();
    // On showing: the first row becomes the selected one when none is.
    void SelectFirstIfNone();

private:
    void AddFolder();
    void DeleteSelected();
    void ClearAll();
    void AddRow(TScanPathRow row);

    kv::ui::TForm& form_;
    kv::ui::TTreeList* list_ = nullptr;
};

} // namespace kvn
