/*
 * Keeps a tree of menu items and turns it into a fresh native popup menu each time the menu is
 * shown. Each item is a component of the menu's owner and sits in its parent's items_ list, with
 * parent_ pointing back. Popup fires OnPopup and builds the HMENU, numbering leaf items by their
 * 1-based position in byId. It then tracks the menu and clicks the chosen item only if that item
 * is still in the tree. The file-level showingMenu lets the static OwnerDrawPicture pass
 * owner-draw messages to the menu on screen. A nested popup saves and restores that pointer.
 */
#include "ui/Menu.h"

#include <algorithm>
#include <utility>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Graphics.h"
#include "ui/ImageList.h"

namespace kv::ui {

namespace {
// The popup on screen: its pictures are drawn while it shows.
const TPopupMenu* showingMenu = nullptr;
// Room between a picture and its caption.
constexpr int kPictureGap = 4;
} // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Clearing the children's parent_ keeps their later destruction from calling Detach on this freed
// item. Detaching from the parent keeps AppendTo and StillInTree from meeting a dangling pointer.
TMenuItem::~TMenuItem() {
    for (TMenuItem* item : items_) item->parent_ = nullptr;
    if (parent_) parent_->Detach(this);
}

// Every occurrence of the item is removed from the list.
void TMenuItem::Detach(TMenuItem* item) { items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end()); }

// If SetName throws, the item is freed and the error rethrown before it is linked into the tree.
TMenuItem* TMenuItem::Add(std::wstring name, std::wstring caption, TNotifyEvent onClick) {
    // Items belong to the component that owns the menu, so they are found
    // by name there like every other component of a form.
    TComponent* owner = Owner();
    auto* item = new TMenuItem(owner);
    try {
        item->SetName(std::move(name));
    } catch (...) {
        item->Free();
        throw;
    }
    item->caption_ = std::move(caption);
    item->OnClick = std::move(onClick);
    item->parent_ = this;
    items_.push_back(item);
    return item;
}

void TMenuItem::Click() { Fire(OnClick, this); }

// Command ids are 1-based positions in byId: the first leaf gets 1, the fifth gets 5. This way 0,
// which TrackPopupMenuEx returns when nothing is chosen, never names an item. Hidden items are
// skipped together with their sub-items. An item with sub-items becomes a sub-menu and gets no id,
// so its own Click is never run from the menu.
void TMenuItem::AppendTo(HMENU menu, std::vector<TMenuItem*>& byId, bool pictures) const {
    for (TMenuItem* item : items_) {
        if (!item->visible_) continue;
        if (item->caption_ == L"-") {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (item->enabled_ ? MF_ENABLED : MF_GRAYED) | (item->checked_ ? MF_CHECKED : 0);
        if (!item->items_.empty()) {
            UniqueMenu sub(::CreatePopupMenu());
            // If no sub-menu can be created, the item and its subtree are left out.
            if (!sub) continue;
            item->AppendTo(sub.get(), byId, pictures);
            // The handle is released only once it has been appended. Otherwise UniqueMenu destroys
            // the sub-menu when it goes out of scope.
            if (::AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()), item->caption_.c_str()))
                sub.release();   // the sub-menu now belongs to the menu
            continue;
        }
        byId.push_back(item);
        const UINT id = static_cast<UINT>(byId.size());
        ::AppendMenuW(menu, flags, id, item->caption_.c_str());
        if (item->default_) ::SetMenuDefaultItem(menu, id, FALSE);
        // With HBMMENU_CALLBACK the system asks the owner window to measure and draw the picture,
        // passing the image index back as itemData.
        if (pictures && item->imageIndex_ >= 0) {
            // Drawn by the menu when its owner is asked (OwnerDrawPicture).
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_BITMAP | MIIM_DATA;
            info.hbmpItem = HBMMENU_CALLBACK;
            info.dwItemData = static_cast<ULONG_PTR>(item->imageIndex_);
            ::SetMenuItemInfoW(menu, id, FALSE, &info);
        }
    }
}

// root_ is owned by this menu, so it is freed along with the menu's components.
TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() = default;   // root_ is owned (and freed) as a component

TMenuItem* TPopupMenu::Add(std::wstring name, std::wstring caption, TNotifyEvent onClick) {
    // Without an owner, the menu itself owns the item.
    auto* item = new TMenuItem(Owner() ? Owner() : this);
    try {
        item->SetName(std::move(name));
    } catch (...) {
        item->Free();
        throw;
    }
    item->SetCaption(std::move(caption));
    item->OnClick = std::move(onClick);
    item->parent_ = root_;
    root_->items_.push_back(item);
    return item;
}

UniqueMenu TPopupMenu::BuildMenu(std::vector<TMenuItem*>& byId) const {
    UniqueMenu menu(::CreatePopupMenu());
    if (menu) root_->AppendTo(menu.get(), byId, images_ && images_->Count() > 0);
    return menu;
}

namespace {
bool StillInTree(const TMenuItem* root, const TMenuItem* item) {
    for (const TMenuItem* i : root->Items())
        if (i == item || StillInTree(i, item)) return true;
    return false;
}
} // namespace

void TPopupMenu::Popup(int x, int y) {
    Fire(OnPopup, this);
    std::vector<TMenuItem*> byId;
    UniqueMenu menu = BuildMenu(byId);
    if (!menu) return;
    // The popup belongs to the active window, or to the main form's window when none is active.
    // With neither, nothing is shown.
    HWND owner = ::GetActiveWindow();
    if (!owner && Application().MainForm()) owner = Application().MainForm()->Handle();
    if (!owner) return;
    ::SetForegroundWindow(owner);
    // The menu already showing, if any, is saved so that a popup opened from inside another's menu
    // loop restores it afterwards.
    const TPopupMenu* outer = std::exchange(showingMenu, this);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND.
    UINT cmd = ::TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, owner, nullptr);
    showingMenu = outer;
    ::PostMessageW(owner, WM_NULL, 0, 0);
    // The menu's loop dispatches messages: the chosen item may be gone.
    if (cmd == 0 || cmd > byId.size() || !StillInTree(root_, byId[cmd - 1])) return;
    // For example, choosing the third leaf returns 3, so byId[2] is clicked.
    byId[cmd - 1]->Click();
}

// This answers false when no popup is on screen, so the window handles the message itself.
bool TPopupMenu::OwnerDrawPicture(UINT msg, LPARAM lp) {
    return showingMenu && showingMenu->MeasureOrDrawPicture(msg, lp);
}

bool TPopupMenu::MeasureOrDrawPicture(UINT msg, LPARAM lp) const {
    const TImageList* images = images_;
    if (!images) return false;
    if (msg == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // Indices at or beyond the list's count are declined and left to the window.
        if (m->CtlType != ODT_MENU || static_cast<int>(m->itemData) >= images->Count()) return false;
        // For a 16-pixel list, the measured width is 16 + 4 = 20.
        m->itemWidth = static_cast<UINT>(images->Width() + kPictureGap);
        m->itemHeight = static_cast<UINT>(images->Height());
        return true;
    }
    if (msg != WM_DRAWITEM) return false;
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    if (d->CtlType != ODT_MENU || static_cast<int>(d->itemData) >= images->Count()) return false;
    TCanvas canvas(d->hDC);
    // The picture is centred vertically: in a 24-pixel item, a 16-pixel image starts 4 pixels
    // below the top.
    const int top = d->rcItem.top + (RectHeight(d->rcItem) - images->Height()) / 2;
    // Grayed items are drawn with the last argument false.
    images->Draw(canvas, d->rcItem.left, top, static_cast<int>(d->itemData), !(d->itemState & ODS_GRAYED));
    return true;
}

} // namespace kv::ui
