/*
 * Tracks a form's busy nesting and any close request held while it is busy. A TBusyGuard enters
 * the busy state and disables the given controls for its lifetime; its destructor restores their
 * earlier enabled state in reverse order and then leaves. When the outermost leave finds a held
 * close, the close is posted as CM_HELDCLOSE, or run at once when the form has no window.
 */
#include "ui/BusyGuard.h"

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Messages.h"

namespace kv::ui {

bool TBusyState::Leave() {
    if (depth_ == 0) return false;
    // Only the outermost Leave with a held close returns true, and it clears the hold.
    if (--depth_ > 0 || !closeHeld_) return false;
    closeHeld_ = false;
    return true;
}

bool TBusyState::RequestClose() {
    if (!Busy()) return true;
    closeHeld_ = true;
    return false;
}

TBusyGuard::TBusyGuard(TForm& form, std::initializer_list<TControl*> disable)
    : TBusyGuard(form, std::vector<TControl*>(disable)) {}

TBusyGuard::TBusyGuard(TForm& form, const std::vector<TControl*>& disable) : form_(form) {
    form_.BusyState().Enter();
    for (TControl* c : disable) {
        if (!c) continue;
        disabled_.emplace_back(c, c->Enabled());
        c->SetEnabled(false);
    }
}

TBusyGuard::~TBusyGuard() {
    GuardedCall([&] {
        for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) it->first->SetEnabled(it->second);
    });
    if (form_.BusyState().Leave()) {
        if (form_.HandleAllocated())
            ::PostMessageW(form_.HandleIfAllocated(), CM_HELDCLOSE, 0, 0);
        else
            GuardedCall([&] { form_.Close(); });
    }
}

} // namespace kv::ui
