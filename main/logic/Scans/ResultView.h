#pragma once
// How the result page looks after each tool's scan: the columns of the
// result lists (caption source and width), which actions and labels are
// offered, and the texts of one row.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/Navigation.h"
#include "logic/Scans/ScanResult.h"

namespace kvn {

struct TResultColumn {
    // Language section (key "Caption"), or a message key; empty: no caption.
    std::wstring_view Key;
    bool IsMessage = false;
    int Width = 0;            // pixels at 96 DPI
};

struct TResultView {
    std::span<const TResultColumn> Columns;        // lvScanResults
    std::span<const TResultColumn> GroupColumns;   // lvDuplicatesScanResults (duplicates only)
    int SizeColumn = -1;            // the column sorted by CompareBySize, -1 for none
    // Organize, Backup and Pack buttons: shown or hidden; none keeps them as they are.
    std::optional<bool> ArchiveButtons;
    bool ArchiveMenuItems = false;  // zip, backup and move items of both result menus
    bool Wasting = true;            // the "wasting" label and its value
    bool DuplicateList = false;     // the duplicate-group list and its splitter
};

// For the file tools (junk, large, old, broken shortcuts, duplicates) and the
// empty-folder scan; every other code gives the junk layout.
TResultView ResultViewFor(TScanMode mode);

// The column texts of a row, main text first. `typeName` gives the shell's
// type name of a path (the page passes GetShellTypeInfo; tests their own).
std::vector<std::wstring> ResultRowTexts(const TResultRow& row, TScanMode mode,
                                         const std::function<std::wstring(const std::wstring&)>& typeName);

} // namespace kvn
