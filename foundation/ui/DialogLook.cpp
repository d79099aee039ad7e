/*
 * Applies the dialog colours and font to a form, an edit and a flat button through their public
 * setters; nothing here keeps state.
 */
#include "ui/DialogLook.h"

#include "ui/Buttons.h"
#include "ui/Edits.h"
#include "ui/Form.h"

namespace kv::ui {

namespace {
// Used for both the focused and the pressed state, so a focused button looks as if held down.
constexpr TColor kPressed = RGBColor(51, 104, 155);
}

void StyleDialogForm(TForm& form) {
    form.SetColor(kDialogFace);
    form.Font().SetName(L"Verdana");
    form.Font().SetSize(8);
    form.Font().SetColor(kDialogText);
}

void StyleDialogEdit(TEdit& edit) {
    edit.SetBorder(ebFlat);
    edit.SetFlatBorderColor(kDialogText);
    edit.SetColor(kDialogFace);
    edit.SetFocusedColor(kDialogFace);
}

void StyleDialogButton(TFlatButton& button) {
    button.SetColor(kDialogFace);
    button.SetColorFocused(kPressed);
    button.SetColorDown(kPressed);
    button.SetColorBorder(kDialogText);
}

} // namespace kv::ui
