#pragma once
// Helpers that fill or dress controls for the forms of both programs: the
// shell's icons on a tree list, folder rows, the user-account box, and spin
// edits styled like a template button.
#include <cstdint>
#include <string>

namespace kv::ui {

class TComboBox;
class TComponent;
class TFlatButton;
class TImageList;
class TSpinEdit;
class TTreeList;

// Gives the tree list a picture list of its own whose handle is the shell's
// small system icon list, shared (never destroyed, not even with the tree);
// empty when the shell gives none. `images2` becomes the tree's second
// picture list (see TTreeList::SetImages2). Always true.
bool AttachSystemImageList(TTreeList& tree, TImageList* images2);

// Clears the combo box; on the NT family lists the local user accounts that
// are enabled and need a password; otherwise switches it to the style that
// takes typed text and leaves it empty.
void FillUserAccountCombo(TComboBox& combo, bool ntPlatform);
void FillUserAccountCombo(TComboBox& combo);   // asks the system which family it is

// Adds a folder row (under parentRow, or at the top level for -1) carrying
// its TDirItem, owned by the row: text = display name (caption, or the
// shell's name of the folder), picture = its system icon index, first extra
// column = the folder path. Without a path the folder is the special folder
// `id` (CSIDL). Returns the new row's model index.
int AddSpecialFolderNode(int32_t id, TTreeList& tree, int parentRow, const std::wstring& path,
                         const std::wstring& caption, uint8_t flag);

// Gives the spin edit's up and down buttons the six colours of the template
// (Color, ColorFocused, ColorDown, ColorBorder, ColorHighLight, ColorShadow).
void StyleSpinEditButtons(TSpinEdit& spinEdit, const TFlatButton& templateButton);
// Gives the template button the spin buttons' colours both programs use, and
// the buttons of every spin edit `owner` owns the template's colours.
void StyleSpinEdits(const TComponent& owner, TFlatButton& templateButton);

} // namespace kv::ui
