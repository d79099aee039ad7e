/*
 * Links picture sets and the buttons drawn from them both ways. A button points at its set and the
 * set lists its buttons. SetImageList and both destructors keep the two sides in step. A button
 * draws from its set's pictures and takes its font on joining, and a font change on the set
 * refreshes every attached button. This class's buttons share one hover tracker of their own.
 */
#include "ui/ImageExpandButton.h"

#include <algorithm>

namespace kv::ui {

namespace {
TClassHover& Hover() {
    static TClassHover hover(75);
    return hover;
}
} // namespace

// ---- picture set -------------------------------------------------------------------

TqeImageList::TqeImageList(TComponent* owner) : TComponent(owner) {}

TqeImageList::~TqeImageList() {
    while (!buttons_.empty()) buttons_.back()->SetImageList(nullptr);
}

void TqeImageList::SetImagePath(int index, std::wstring path) {
    SetLayoutPath(index, std::move(path));
    // SetLayoutPath's at() throws on a bad index before the unchecked pictures_ access. The
    // picture then loads from the path just stored.
    LoadFacePicture(pictures_[static_cast<size_t>(index)], paths_[static_cast<size_t>(index)]);
}

void TqeImageList::SetLayoutPath(int index, std::wstring path) { paths_.at(static_cast<size_t>(index)) = std::move(path); }

void TqeImageList::SetFont(const TFont& font) {
    font_.Assign(font);
    NotifyButtons();
}

void TqeImageList::NotifyButtons() {
    // A copy: a refresh may run code that changes the list.
    std::vector<TqeImageExpandButton*> buttons = buttons_;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        if (std::find(buttons_.begin(), buttons_.end(), *it) != buttons_.end()) (*it)->Refresh();
}

// ---- button --------------------------------------------------------------------------

TqeImageExpandButton::TqeImageExpandButton(TComponent* owner) : TqePictureButton(owner, Hover()) {
    SetBounds(0, 0, 75, 22);
}

TqeImageExpandButton::~TqeImageExpandButton() {
    // Without this the set would keep a dangling pointer to the destroyed button.
    if (set_) std::erase(set_->buttons_, this);
}

TControl* TqeImageExpandButton::HoverButton() { return dynamic_cast<TControl*>(Hover().Current()); }
bool TqeImageExpandButton::HoverTimerRunning() { return Hover().TimerRunning(); }

void TqeImageExpandButton::SetImageList(TqeImageList* set) {
    // Re-attaching to the same set returns early, so the button is never listed twice and no
    // refresh happens.
    if (set == set_) return;
    if (set_) std::erase(set_->buttons_, this);
    set_ = set;
    if (set_) {
        set_->buttons_.push_back(this);
        SetFont(set_->Font());
    }
    Refresh();
}

// Null when no set is attached; HasPictures reports false in that case.
const TBitmap* TqeImageExpandButton::Picture(int index) const { return set_ ? &set_->Picture(index) : nullptr; }

} // namespace kv::ui
