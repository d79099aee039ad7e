#pragma once
// Popup menus. Items are named components of the menu's owner (so forms can
// find them by name); the menu builds a fresh HMENU at every popup. An item
// may show a picture of the menu's image list beside its caption: the menu
// draws it when the window that owns the popup is asked to (owner-drawn
// pictures keep the list's transparency in every state and on every system).
#include <windows.h>

#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/GdiHandles.h"
#include "ui/UiTypes.h"

namespace kv::ui {

class TImageList;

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
    // The picture of the menu's image list; -1: none.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }

    // Sub-items (the item then opens a sub-menu).
    TMenuItem* Add(std::wstring name, std::wstring caption, TNotifyEvent onClick = {});
    const std::vector<TMenuItem*>& Items() const { return items_; }
    TMenuItem* Parent() const { return parent_; }

    virtual void Click();
    TNotifyEvent OnClick;

private:
    friend class TPopupMenu;
    void Detach(TMenuItem* item);
    void AppendTo(HMENU menu, std::vector<TMenuItem*>& byId, bool pictures) const;

    std::wstring caption_;
    bool enabled_ = true, checked_ = false, visible_ = true, default_ = false;
    int imageIndex_ = -1;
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
    // The items' pictures; not owned.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }
    // Shows the menu at a screen point and runs the chosen item's click.
    void Popup(int x, int y);
    // Builds the menu handle as Popup shows it (for inspection).
    UniqueMenu BuildMenu(std::vector<TMenuItem*>& byId) const;

    TNotifyEvent OnPopup;

    // WM_MEASUREITEM and WM_DRAWITEM of a menu item (sent to the window that
    // owns the popup): true when it is a picture of the menu on screen, then
    // measured or drawn.
    static bool OwnerDrawPicture(UINT msg, LPARAM lp);
    // The same for a picture of this menu.
    bool MeasureOrDrawPicture(UINT msg, LPARAM lp) const;

private:
    TMenuItem* root_;
    TImageList* images_ = nullptr;
};

} // namespace kv::ui
