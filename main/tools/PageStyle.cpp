#include "tools/PageStyle.h"

#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/GraphicControls.h"

using namespace kv::ui;

namespace kvn {

namespace {
// The page area of the window background (Data\bg.bmp in resources/art/manifest):
// a frame, being a window of its own, fills itself with it.
constexpr TColor kPageColor = 0xF9F6F4;
} // namespace

void StylePageControls(const std::vector<TControl*>& controls) {
    const TColor border = RGBColor(131, 150, 160);
    for (TControl* c : controls) {
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            label->SetTransparent(true);
            label->SetShowAccelChar(false);
        } else if (auto* spin = dynamic_cast<TSpinEdit*>(c)) {
            spin->SetBorderColor(border);
        } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
            edit->SetBorder(ebFlat);
            edit->SetFlatBorderColor(border);
        } else if (auto* box = dynamic_cast<TGroupBox*>(c)) {
            box->SetBorderColor(border);
            box->SetColor(kPageColor);
        }
    }
}

} // namespace kvn
