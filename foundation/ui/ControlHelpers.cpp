/*
 * Small free functions that fill or restyle controls from outside, working only through each
 * control's public setters, so none of them keeps state between calls. The spin-edit pair works in
 * two steps: StyleSpinEdits first gives the template button its colours, then passes it to
 * StyleSpinEditButtons for each spin edit found.
 */
#include "ui/ControlHelpers.h"

#include <memory>

#include "core/Functions.h"
#include "core/KVNUtils.h"
#include "ui/Edits.h"
#include "ui/ImageList.h"
#include "ui/TreeList.h"

namespace kv::ui {

bool AttachSystemImageList(TTreeList& tree, TImageList* images2) {
    // The list is created with the tree as its owner, and the tree gets it through SetImages even
    // when the shell gives no list, in which case it stays empty.
    auto* images = new TImageList(&tree);
    if (HIMAGELIST system = GetSystemSmallImageList()) images->ShareHandle(system);
    tree.SetImages(images);
    tree.SetImages2(images2);
    return true;
}

void FillUserAccountCombo(TComboBox& combo, bool ntPlatform) {
    combo.ClearItems();
    if (!ntPlatform) {
        combo.SetStyle(csDropDown);
        return;
    }
    for (std::wstring& name : ListLocalUserAccounts()) combo.AddItem(std::move(name));
}

void FillUserAccountCombo(TComboBox& combo) {
    // The high bit of the version word is set on the Windows 9x family only.
    FillUserAccountCombo(combo, (::GetVersion() & 0x80000000u) == 0);
}

int AddSpecialFolderNode(int32_t id, TTreeList& tree, int parentRow, const std::wstring& path,
                         const std::wstring& caption, uint8_t flag) {
    DirItemInfo info = MakeDirItem(id, path, caption, flag);
    TreeListNewRow row;
    row.texts = {info.item.DisplayName, info.item.Path};
    row.image = info.iconIndex;
    row.data = RowData::Owned(std::make_unique<TDirItem>(std::move(info.item)));
    TreeListModel& rows = tree.Rows();
    // Any negative parentRow adds a top-level row, not only -1; for example, parentRow 2 makes the
    // new row a child of model row 2.
    return parentRow < 0 ? rows.AddRow(std::move(row)) : rows.AddChild(parentRow, std::move(row));
}

void StyleSpinEditButtons(TSpinEdit& spinEdit, const TFlatButton& templateButton) {
    spinEdit.UpButton().TakeColors(templateButton);
    spinEdit.DownButton().TakeColors(templateButton);
}

void StyleSpinEdits(const TComponent& owner, TFlatButton& templateButton) {
    templateButton.SetColor(RGBColor(225, 230, 236));
    templateButton.SetColorFocused(RGBColor(206, 219, 233));
    templateButton.SetColorDown(RGBColor(180, 202, 220));
    templateButton.SetColorBorder(RGBColor(131, 150, 160));
    // The dynamic_cast skips every component that is not a TSpinEdit, so other controls on the
    // form are left untouched.
    for (TComponent* c : owner.ComponentList())
        if (auto* spin = dynamic_cast<TSpinEdit*>(c)) StyleSpinEditButtons(*spin, templateButton);
}

} // namespace kv::ui
