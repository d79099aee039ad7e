#pragma once
// Turns a colour-classed mask picture into the window region of the form
// that owns it: white and red pixels belong to the window, the rest is cut
// away (see ClassifyMaskPixel).
#include "ui/Component.h"
#include "ui/Graphics.h"

namespace kv::ui {

class TForm;

class TNonRectForm : public TComponent {
public:
    explicit TNonRectForm(TComponent* owner);

    TForm* Form() const { return form_; }
    // Filled by the user before BuildRegion; as large as the form.
    TBitmap& Mask() { return mask_; }
    // Removes the form's border and gives its window the region of the mask,
    // one rectangle per run of inside pixels. An empty mask keeps the region
    // the window has.
    void BuildRegion();

private:
    TForm* form_;
    TBitmap mask_;
};

} // namespace kv::ui
