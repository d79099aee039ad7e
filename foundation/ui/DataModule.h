#pragma once
// The data module: a never-shown form holding the shared picture sets of
// the picture buttons and the glyph list whose image number is a button's
// Tag. One per program (frmDM), made before any form that uses its sets.
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/ImageList.h"

namespace kv::ui {

// Glyphs of ilGlyphs: 21 x 17 pixels, pure white transparent.
inline constexpr int kGlyphWidth = 21, kGlyphHeight = 17;

class TfrmDM : public TForm {
public:
    explicit TfrmDM(TComponent* owner);

    // The small action buttons on pages and in dialogs (22 high).
    TqeImageList& qeILInside() const { return Get<TqeImageList>(L"qeILInside"); }
    // Dialog and navigation buttons: OK, Cancel, Yes, No, Back, Next... (25 high).
    TqeImageList& qeILBig() const { return Get<TqeImageList>(L"qeILBig"); }
    // The main window's toolbar buttons (22 high).
    TqeImageList& qeILTop() const { return Get<TqeImageList>(L"qeILTop"); }
    TImageList& ilGlyphs() const { return Get<TImageList>(L"ilGlyphs"); }

    // Glyph `index` drawn over a new white 21 x 17 picture; false when the
    // list holds no such image.
    bool GlyphPicture(int index, TBitmap& out) const;
};

// A dialog's picture button: the big set (none while there is no data
// module), hand cursor, and the glyph its layout gave it (Tag); a button made
// in code, at the default Tag 0, gets none.
void UseDialogButtonLook(TqeImageExpandButton& button);

// The program's data module, or nullptr before it is made and after it goes.
extern TfrmDM* frmDM;
// Makes the data module once (owned by the application, so Shutdown frees
// it) and localizes it, which rebases and loads its pictures.
TfrmDM& CreateDataModule();

} // namespace kv::ui
