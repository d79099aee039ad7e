/*
 * Appends each component to its owner's list. The destructor removes it again, so
 * DestroyComponents can keep freeing the last entry until the list is empty. Free runs
 * BeforeDestruction at most once, guarded by destroying_, before delete. Name clashes are looked
 * up among the owner's components, ignoring case.
 */
#include "ui/Component.h"

#include <algorithm>
#include <string>

#include "core/Strings.h"

namespace kv::ui {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
    // Setting the flag here stops a Free called during destruction from running BeforeDestruction.
    destroying_ = true;
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

void TComponent::Free() {
    if (!destroying_) {
        destroying_ = true;
        BeforeDestruction();
    }
    delete this;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        last->Free();   // its destructor removes it from the list
    }
}

void TComponent::Insert(TComponent* c) { components_.push_back(c); }

void TComponent::Remove(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
}

void TComponent::SetName(std::wstring name) {
    if (name == name_) return;
    if (!name.empty() && owner_) {
        TComponent* other = owner_->FindComponent(name);
        // A clash throws and leaves the old name in place.
        if (other && other != this) throw EUiError(L"A component named " + name + L" already exists");
    }
    name_ = std::move(name);
}

void TComponent::SetUniqueName(std::wstring_view base) {
    std::wstring name(base);
    // Example: when Edit is taken, the name becomes Edit_1, then Edit_2, until the owner has no
    // other component with that name.
    for (int n = 1; owner_ && owner_->FindComponent(name) && owner_->FindComponent(name) != this; ++n)
        name = std::wstring(base) + L"_" + std::to_wstring(n);
    SetName(std::move(name));
}

TComponent* TComponent::FindComponent(std::wstring_view name) const {
    // An empty name is never found, so any number of unnamed components can share an owner.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::MissingComponent(std::wstring_view name) const {
    throw EUiError(L"Component not found or of another kind: " + std::wstring(name));
}

} // namespace kv::ui
