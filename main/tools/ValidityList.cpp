#include "tools/ValidityList.h"

#include "core/Language.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/Menu.h"

using namespace kv::ui;

namespace kvn {

namespace {
// Pictures of the glyph list: a ticked box (can be started) and an empty one.
constexpr int kStartablePicture = 16, kNotStartablePicture = 17;
} // namespace

void StyleValidityList(TTreeList& list) {
    list.SetCheckBoxes(true);
    list.SetSortOnHeaderClick(true);
    // No action reads the ticks.
    list.OnItemChecked = [&list](TComponent*, int row) { list.SelectRow(row); };
    if (frmDM) list.SetImages(&frmDM->ilGlyphs());
}

void StylePageButtons(std::initializer_list<TqeImageExpandButton*> buttons) {
    for (TqeImageExpandButton* b : buttons) {
        if (frmDM) b->SetImageList(&frmDM->qeILInside());
        b->SetCursor(crHandPoint);
    }
}

void CaptionMenuItems(const TForm& form, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> itemsAndKeys) {
    for (auto [item, key] : itemsAndKeys) form.Get<TMenuItem>(item).SetCaption(kv::CurrentLanguage().GetMessage(key));
}

int ValidityPicture(bool startable) { return startable ? kStartablePicture : kNotStartablePicture; }

} // namespace kvn
