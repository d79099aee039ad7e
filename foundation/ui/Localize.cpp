/*
 * Localizes a container by walking its child controls from last to first. Each container first
 * rebases the picture sets it owns. Then each child is classified by KindOf, DecideLocalize
 * chooses an action for it, and LocalizeOne applies that action. Windowed children that have
 * children of their own are walked in turn. LocalizeComponentsFrom works through a form's
 * components from a given index instead: it handles each one alone in the creation pass and does
 * not recurse.
 */
#include "ui/Localize.h"

#include <algorithm>
#include <exception>

#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageButton.h"
#include "ui/ImageExpandButton.h"

namespace kv::ui {

namespace {

// Paths of form layouts start with the development prefix; once rebased
// they do not, so a second pass leaves them (and their pictures) alone.
bool LayoutPath(const std::wstring& path) { return path.starts_with(L".."); }

// Every picture path of the set that still starts with ".." is rebased. NotifyButtons is called
// even when no path changed.
void RebaseSet(TqeImageList& set) {
    for (int i = 0; i < qePictureCount; ++i)
        if (LayoutPath(set.ImagePath(i))) set.SetImagePath(i, RebasePicturePath(set.ImagePath(i)));
    set.NotifyButtons();
}

void RebaseMiddles(TqeImageButton& button) {
    for (int i : {qeNormalMiddle, qeHoverMiddle})
        if (LayoutPath(button.ImagePath(i))) button.SetImagePath(i, RebasePicturePath(button.ImagePath(i)));
}

// A glyph is set only when the action names one, frmDM exists and GlyphPicture fills the bitmap.
void LocalizePictureButton(TqeImageExpandButton& button, const LocalizeAction& a) {
    // A failure on one button leaves it as it is; the walk goes on.
    try {
        TBitmap glyph;
        if (a.glyph && frmDM && frmDM->GlyphPicture(*a.glyph, glyph)) button.SetGlyph(glyph);
        if (a.caption) button.SetCaption(*a.caption);
        if (a.hint) button.SetHint(*a.hint);
        if (a.refresh) button.Refresh();
    } catch (const std::exception&) {
    }
}

// The first match wins, tested in LocalizeKind's order, so the two picture-button classes are
// checked before the generic windowed case.
LocalizeKind KindOf(TControl* c) {
    if (dynamic_cast<TqeImageButton*>(c)) return LocalizeKind::OwnPictureButton;
    if (dynamic_cast<TqeImageExpandButton*>(c)) return LocalizeKind::PictureButton;
    if (dynamic_cast<TLabel*>(c)) return LocalizeKind::Label;
    if (dynamic_cast<TFlatCheckBox*>(c)) return LocalizeKind::FlatCheckBox;
    if (c->IsWindowed()) return LocalizeKind::Windowed;
    return LocalizeKind::Other;
}

void Walk(TWinControl& container, std::wstring_view formName, LocalizePass pass, const TLanguage* language);

// This walks the components the container owns, not its child controls, from the last index down.
void RebaseOwnedSets(TComponent& owner) {
    for (int i = owner.ComponentCount() - 1; i >= 0; --i)
        if (auto* set = dynamic_cast<TqeImageList*>(owner.Components(i))) RebaseSet(*set);
}

// One control; a container's children too when `recurse`.
void LocalizeOne(TControl* c, std::wstring_view formName, LocalizePass pass, const TLanguage* language,
                 bool recurse) {
    LocalizeTarget target;
    target.kind = KindOf(c);
    target.formName = formName;
    target.name = c->Name();
    target.tag = c->Tag();
    // The static_cast relies on IsWindowed having been checked first, so a control that is not
    // windowed never has children here.
    target.hasChildren = c->IsWindowed() && static_cast<TWinControl*>(c)->ControlCount() > 0;
    const LocalizeAction a = DecideLocalize(target, language, pass);
    switch (target.kind) {
    case LocalizeKind::OwnPictureButton:
        if (a.rebaseMiddlePictures) RebaseMiddles(static_cast<TqeImageButton&>(*c));
        break;
    case LocalizeKind::PictureButton:
        LocalizePictureButton(static_cast<TqeImageExpandButton&>(*c), a);
        break;
    case LocalizeKind::Label:
    case LocalizeKind::FlatCheckBox:
        if (a.caption) c->SetCaption(*a.caption);
        break;
    case LocalizeKind::Windowed:
        // Both the action and the caller's flag must allow recursion. LocalizeComponentsFrom
        // passes false, so only LocalizeOne's own control is handled.
        if (a.recurse && recurse) Walk(static_cast<TWinControl&>(*c), formName, pass, language);
        break;
    case LocalizeKind::Other:
        break;
    }
}

void Walk(TWinControl& container, std::wstring_view formName, LocalizePass pass, const TLanguage* language) {
    RebaseOwnedSets(container);
    for (int i = container.ControlCount() - 1; i >= 0; --i) {
        // If handling a child shrank the container's list, indices past its new end are skipped
        // rather than read.
        if (i >= container.ControlCount()) continue;
        LocalizeOne(container.Controls(i), formName, pass, language, true);
    }
}

} // namespace

void LocalizeControls(TWinControl& container, LocalizePass pass, const TLanguage* language) {
    const TForm* form = container.ParentForm();
    // The form's name, or the container's own name when it has no form, lets TextSetAtRunTime
    // recognise run-time text controls during the first-showing pass.
    Walk(container, form ? form->Name() : container.Name(), pass, language);
}

void LocalizeControls(TWinControl& container, LocalizePass pass) {
    LocalizeControls(container, pass, &CurrentLanguage());
}

void LocalizeComponentsFrom(TForm& form, int first) { LocalizeComponentsFrom(form, first, &CurrentLanguage()); }

void LocalizeComponentsFrom(TForm& form, int first, const TLanguage* language) {
    // A negative first starts at 0, and ComponentCount is read again on each pass.
    for (int i = std::max(first, 0); i < form.ComponentCount(); ++i) {
        TComponent* c = form.Components(i);
        if (auto* set = dynamic_cast<TqeImageList*>(c)) RebaseSet(*set);
        if (auto* control = dynamic_cast<TControl*>(c)) {
            // Each control of the range is met on its own: no walk into children.
            if (control->IsWindowed()) RebaseOwnedSets(*control);
            // This range is always treated as the creation pass.
            LocalizeOne(control, form.Name(), LocalizePass::Creation, language, false);
        }
    }
}

} // namespace kv::ui
