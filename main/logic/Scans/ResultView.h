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
    // The last column a user needs: at the list's own width it shows whole,
    // the path column (1) giving up room for it; -1 for none.
    int InView = -1;
    bool SizeTexts = false;         // it shows the sizes (a broken shortcut's shows its target)
    // The folder column (1) fits its longest text: a duplicate group's
    // copies differ only there, so none of it is cut for the columns after it.
    bool WholeFolders = false;
    // Organize, Backup and Pack buttons: shown or hidden; none keeps them as they are.
    std::optional<bool> ArchiveButtons;
    bool ArchiveMenuItems = false;  // zip, backup and move items of both result menus
    bool Wasting = true;            // the "wasting" label and its value
    bool DuplicateList = false;     // the duplicate-group list and its splitter
};

// For the file tools (junk, large, old, broken shortcuts, duplicates) and the
// empty-folder scan; every other code gives the junk layout.
TResultView ResultViewFor(TScanMode mode);

// The text of one column of a finding's row, column 0 its main text.
// `typeName` gives the shell's type name of the file (the page asks its type
// cache; tests their own).
// Texts at least as wide as every size text of the rows, for a column that
// shows them whole: for each unit the largest size's text with two decimals,
// every digit written as `digit` (the widest digit of the font).
std::vector<std::wstring> SizeColumnSamples(const std::vector<TResultRow>& rows, wchar_t digit);

std::wstring ResultCellText(const TFile& file, TScanMode mode, int column,
                            const std::function<std::wstring(const TFile&)>& typeName);

} // namespace kvn
