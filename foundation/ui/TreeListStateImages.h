#pragma once
// The state picture of a tree-list row: its check box and its safety picture
// side by side in one image, since the list view has one state-image slot.
#include "ui/GdiHandles.h"
#include "ui/TreeListModel.h"

namespace kv {

enum class TreeListCheck { None = 0, Unchecked, Checked };

constexpr int kStatePictureSize = 16;   // each half is 16 x 16

// Image list for a list with check boxes and/or safety pictures: one image
// per combination, each as wide as the halves the list uses. Null when the
// list uses neither, or when the system refuses the image list.
ui::UniqueImageList BuildTreeListStateImages(bool checkBoxes, bool safetyPictures);

// The list view's state-image value for a row (0: no picture): image index
// plus one into the list built with the same two flags.
int TreeListStateValue(bool checkBoxes, bool safetyPictures, TreeListCheck check, TreeListSafety safety) noexcept;

} // namespace kv
