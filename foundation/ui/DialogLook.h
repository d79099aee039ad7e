#pragma once
// The look the program's small dialogs share: a dark blue face with light
// text, flat edits and flat buttons in the same two colours.
#include "ui/UiTypes.h"

namespace kv::ui {

class TEdit;
class TFlatButton;
class TForm;

inline constexpr TColor kDialogFace = RGBColor(40, 82, 123);
inline constexpr TColor kDialogText = RGBColor(180, 202, 220);

// The face and the font (Verdana 8 in the text colour).
void StyleDialogForm(TForm& form);
void StyleDialogEdit(TEdit& edit);
void StyleDialogButton(TFlatButton& button);

} // namespace kv::ui
