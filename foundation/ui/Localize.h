#pragma once
// Applies the language file and the program folder to a form or any other
// container: picture-set paths are rebased onto the program folder, picture
// buttons get their glyph (by Tag) and caption, labels and flat check boxes
// their caption; windowed containers are walked in turn. Safe to run again:
// rebased paths are not rebased twice and texts are set to the same values.
#include "core/Language.h"
#include "ui/LocalizeRules.h"

namespace kv::ui {

class TForm;
class TWinControl;

// With the program's language reader (CurrentLanguage). The flat form's
// first showing passes LocalizePass::FirstShowing, which leaves the texts the
// program set at run time in place.
void LocalizeControls(TWinControl& container, LocalizePass pass = LocalizePass::Creation);
// With a given reader (nullptr: none, so no texts change).
void LocalizeControls(TWinControl& container, LocalizePass pass, const TLanguage* language);
// The form's components from index `first` on (those made since), each on
// its own, as their creation pass: for controls added to a form that was
// localized before.
void LocalizeComponentsFrom(TForm& form, int first);
void LocalizeComponentsFrom(TForm& form, int first, const TLanguage* language);

} // namespace kv::ui
