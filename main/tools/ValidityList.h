#pragma once
// What the startup manager's and the uninstall list's pages share: a list
// of entries whose command can be started or not (the glyph list's ticked
// and empty box), where a tick only selects its row and a header click
// sorts, and the small picture buttons under it.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/TreeList.h"

namespace kv::ui {
class TForm;
class TqeImageExpandButton;
}

namespace kvn {

void StyleValidityList(kv::ui::TTreeList& list);
void StylePageButtons(std::initializer_list<kv::ui::TqeImageExpandButton*> buttons);
// Menu items of the form, captioned from their message keys.
void CaptionMenuItems(const kv::ui::TForm& form,
                      std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> itemsAndKeys);
int ValidityPicture(bool startable);

// Replaces the rows by the entries (each owned by its row), in the list's
// sort order.
template <typename TEntry>
void FillValidityRows(kv::ui::TTreeList& list, std::vector<TEntry>& entries,
                      const std::function<std::vector<std::wstring>(const TEntry&)>& texts) {
    kv::TreeListModel& rows = list.Rows();
    rows.BeginUpdate();
    rows.Clear();
    for (TEntry& e : entries) {
        std::vector<std::wstring> rowTexts = texts(e);
        const int picture = ValidityPicture(e.startable);
        rows.AddRow({.texts = std::move(rowTexts),
                     .image = picture,
                     .data = kv::RowData::Owned(std::make_unique<TEntry>(std::move(e)))});
    }
    if (list.SortColumn() >= 0) list.SortBy(list.SortColumn(), list.SortAscending());
    rows.EndUpdate();
}

template <typename TEntry>
const TEntry* SelectedEntry(const kv::ui::TTreeList& list) {
    const int row = list.Selected();
    return row < 0 ? nullptr : list.Rows().Row(row).Data<TEntry>();
}

} // namespace kvn
