#pragma once
// Popup menus. Items are named components of the menu's owner (so forms can
// find them by name); the menu builds a fresh HMENU at every popup.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/GdiHandles.h"
#include "ui/UiTypes.h"

namespace kv::ui {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::wstring& Caption() const { return caption_; }   // "-" makes a separator
    void SetCaption(std::wstring caption) { caption_ = std::move(caption); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Checked() const { return checked_; }
    void SetChecked(bool v) { checked_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }

    // Sub-items (the item then opens a sub-menu).
    TMenuItem* Add(std::wstring name, std::wstring caption, TNotifyEvent onClick = {});
    const std::vector<TMenuItem*>& Items() const { return items_; }
    TMenuItem* Parent() const { return parent_; }

    virtual void Click();
    TNotifyEvent OnClick;

private:
    friend class TPopupMenu;
    void Detach(TMenuItem* item);
    void AppendTo(HMENU menu, std::vector<TMenuItem*>& byId) const;

    std::wstring caption_;
    bool enabled_ = true, checked_ = false, visible_ = true, default_ = false;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Adds an item owned by the menu's owner (so its name is found there).
    TMenuItem* Add(std::wstring name, std::wstring caption, TNotifyEvent onClick = {});
    TMenuItem& Items() { return *root_; }
    // Shows the menu at a screen point and runs the chosen item's click.
    void Popup(int x, int y);
    // Builds the menu handle as Popup shows it (for inspection).
    UniqueMenu BuildMenu(std::vector<TMenuItem*>& byId) const;

    TNotifyEvent OnPopup;

private:
    TMenuItem* root_;
};

} // namespace kv::ui
