/*
 * Runs shell context-menu commands for a file path or for child items the caller already holds. A
 * path is resolved to a shell folder plus parsed item IDs, and that folder yields an IContextMenu
 * for them. ShowShellVerbMenu then either tracks the popup menu, runs "properties", runs the
 * default item or runs a named verb. When the menu supports IContextMenu2, the popup is owned by a
 * hidden helper window whose procedure passes draw, measure and popup-init messages to the menu,
 * so its owner-drawn items and submenus can be drawn and filled.
 */
#include "ui/ItemProp.h"

#include <shellapi.h>

#include <vector>

#include "core/Handles.h"
#include "core/ShellHandles.h"
#include "core/Strings.h"
#include "ui/Application.h"
#include "ui/GdiHandles.h"

namespace kv {
namespace {

using ui::UniqueMenu;
using ui::UniqueWindow;

// Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is dismissed.
constexpr UINT kFirstCommand = 1;
constexpr UINT kLastCommand = 0x7FFF;
const wchar_t kCallbackClass[] = L"ItemPropMenuCallbackHelper";

// What the helper window forwards owner-drawn menu messages to.
struct MenuCallbackTarget {
    // Neither pointer is owned; RunPopup's ComPtrs keep them alive as long as the helper window
    // exists.
    IContextMenu2* v2 = nullptr;
    IContextMenu3* v3 = nullptr;   // preferred when the menu offers it
};

LRESULT CALLBACK MenuCallbackProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    // The target comes in as the creation parameter and is stored in the window's user data;
    // messages that arrive before this see a null target and go to DefWindowProc.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* target = reinterpret_cast<MenuCallbackTarget*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (target && (msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_INITMENUPOPUP)) {
        if (target->v3) {
            LRESULT ignored = 0;
            // HandleMenuMsg2 is used when available; its result is not needed because the return
            // values below are fixed.
            target->v3->HandleMenuMsg2(msg, wp, lp, &ignored);
        } else if (target->v2) {
            target->v2->HandleMenuMsg(msg, wp, lp);
        }
        // Draw and measure messages are reported as handled; WM_INITMENUPOPUP returns 0, the usual
        // result for a processed popup init.
        return msg == WM_INITMENUPOPUP ? 0 : 1;
    }
    return ::DefWindowProcW(wnd, msg, wp, lp);
}

UniqueWindow CreateCallbackWindow(MenuCallbackTarget* target) {
    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    // The class is registered on the first call only; later calls find it already registered and
    // reuse it.
    if (!::GetClassInfoW(inst, kCallbackClass, &wc)) {
        wc.style = CS_PARENTDC;
        wc.lpfnWndProc = MenuCallbackProc;
        wc.hInstance = inst;
        wc.lpszClassName = kCallbackClass;
        ::RegisterClassW(&wc);
    }
    // A zero-sized popup that is never shown; its only job is to receive the menu's messages.
    return UniqueWindow(::CreateWindowExW(0, kCallbackClass, L"ItemPropCallbackProcessor",
                                          WS_POPUP | WS_BORDER | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr, inst,
                                          target));
}

// Runs a command given as menu offset (id - 1) or as verb text.
bool InvokeCommand(IContextMenu* menu, HWND owner, UINT offset, const std::wstring* verb) {
    // The ANSI copy lives until the call ends, so lpVerb stays valid during InvokeCommand.
    std::string ansiVerb = verb ? WideToAnsi(*verb) : std::string();
    CMINVOKECOMMANDINFOEX info{};
    info.cbSize = sizeof info;
    // With CMIC_MASK_UNICODE the handler may read lpVerbW, so both fields are filled with the same
    // command.
    info.fMask = CMIC_MASK_UNICODE;
    info.hwnd = owner;
    // A command without a verb is passed as its offset from the first id, in integer-resource
    // form.
    info.lpVerb = verb ? ansiVerb.c_str() : MAKEINTRESOURCEA(offset);
    info.lpVerbW = verb ? verb->c_str() : MAKEINTRESOURCEW(offset);
    info.nShow = SW_SHOWNORMAL;
    return SUCCEEDED(menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
}

bool RunPopup(IContextMenu* menu, bool useCallbackWindow, const ShellVerbSettings& s) {
    UniqueMenu popup(::CreatePopupMenu());
    if (!popup || FAILED(menu->QueryContextMenu(popup.get(), 0, kFirstCommand, kLastCommand, CMF_EXPLORE)))
        return false;
    ComPtr<IContextMenu2> v2;
    ComPtr<IContextMenu3> v3;
    MenuCallbackTarget target;
    UniqueWindow callback;
    if (useCallbackWindow) {
        // Both interfaces are queried; the callback procedure uses v3 when it is set and falls
        // back to v2.
        if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, v3.put_void()))) target.v3 = v3.get();
        if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, v2.put_void()))) target.v2 = v2.get();
        callback = CreateCallbackWindow(&target);
    }
    // Making the helper window the owner sends the menu's draw and init messages through
    // MenuCallbackProc; without the helper, the caller's window owns the menu.
    UINT cmd = static_cast<UINT>(::TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, s.point.x, s.point.y,
                                                  0, callback ? callback.get() : s.owner, nullptr));
    if (cmd == 0) return true;   // shown and dismissed
    // Ids are offsets plus kFirstCommand, so id 5 runs offset 4. The helper window is destroyed
    // only when the function returns, after the command has run.
    return InvokeCommand(menu, s.owner, cmd - kFirstCommand, nullptr);
}

bool RunDefault(IContextMenu* menu, const ShellVerbSettings& s) {
    UniqueMenu popup(::CreatePopupMenu());
    if (!popup || FAILED(menu->QueryContextMenu(popup.get(), 0, kFirstCommand, kLastCommand, CMF_DEFAULTONLY)))
        return false;
    // Searches by command id; -1 means the menu has no default item.
    UINT id = ::GetMenuDefaultItem(popup.get(), FALSE, 0);
    if (id == static_cast<UINT>(-1) || id < kFirstCommand) return false;
    return InvokeCommand(menu, s.owner, id - kFirstCommand, nullptr);
}

// The items of a path: its folder part bound as a shell folder, its name part
// (or every entry a wildcard name matches) parsed there.
struct ResolvedItems {
    // Folder that the items were parsed in; the context menu is requested from it.
    ComPtr<IShellFolder> folder;
    std::vector<UniquePidl> items;
    // The attributes of the last item parsed, as ParseIn overwrites them each time.
    ULONG attributes = 0;
};

bool ParseIn(IShellFolder* folder, HWND owner, std::wstring name, ResolvedItems& out) {
    ITEMIDLIST* raw = nullptr;
    // An in/out mask: only the property-sheet flag is asked for, and the reply says whether the
    // item has one.
    ULONG attr = SFGAO_HASPROPSHEET;
    HRESULT hr = folder->ParseDisplayName(owner, nullptr, name.data(), nullptr, &raw, &attr);
    UniquePidl item(raw);   // owned before anything can throw
    if (FAILED(hr) || !item) return false;
    out.items.push_back(std::move(item));
    out.attributes = attr;
    return true;
}

bool BindFolder(IShellFolder* parent, PCUIDLIST_RELATIVE pidl, ComPtr<IShellFolder>& out) {
    // Success needs both a good HRESULT and a non-null folder.
    return SUCCEEDED(parent->BindToObject(pidl, nullptr, IID_IShellFolder, out.put_void())) && out;
}

// A drive root or a name the folder rejects: the whole path, parsed in the
// desktop's first folder (the computer), gives the item.
bool ResolveInFirstDesktopFolder(IShellFolder* desktop, const std::wstring& path, HWND owner, ResolvedItems& out) {
    ComPtr<IEnumIDList> list;
    // S_FALSE also fails here, since it means no enumerator is given.
    if (desktop->EnumObjects(owner, SHCONTF_FOLDERS, list.put()) != S_OK || !list) return false;
    ITEMIDLIST* raw = nullptr;
    HRESULT hr = list->Next(1, &raw, nullptr);
    UniquePidl first(raw);
    if (hr != S_OK || !first) return false;
    ComPtr<IShellFolder> folder;
    if (!BindFolder(desktop, first.get(), folder)) return false;
    // Starts from an empty item list, so only the item parsed here is returned.
    out.items.clear();
    if (!ParseIn(folder.get(), owner, path, out)) return false;
    // The folder is replaced only on success, keeping it in step with the item that was parsed in
    // it.
    out.folder = std::move(folder);
    return true;
}

bool ResolvePath(const std::wstring& path, HWND owner, ResolvedItems& out) {
    ComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.put())) || !desktop) return false;
    std::wstring folderPart = ExtractFilePath(path);
    std::wstring namePart = ExtractFileName(path);
    // A path with no folder part cannot be bound and fails at once.
    if (folderPart.empty()) return false;
    ITEMIDLIST* raw = nullptr;
    HRESULT hr = desktop->ParseDisplayName(owner, nullptr, folderPart.data(), nullptr, &raw, nullptr);
    UniquePidl folderPidl(raw);
    if (FAILED(hr) || !folderPidl) return false;
    if (!BindFolder(desktop.get(), folderPidl.get(), out.folder)) return false;

    // Wildcards count only in the name part; each matching entry is parsed in the bound folder.
    if (namePart.find_first_of(L"*?") != std::wstring::npos) {
        WIN32_FIND_DATAW fd;
        FindHandle find(::FindFirstFileExW(path.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
        if (!find) return false;
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;   // the folder itself and its parent are no matches
            // An entry that fails to parse adds nothing and is skipped; the attributes end up as
            // those of the last entry that parsed.
            ParseIn(out.folder.get(), owner, name, out);
        } while (::FindNextFileW(find.get(), &fd));
        // At least one entry must have parsed.
        return !out.items.empty();
    }
    // An empty name part, as for a drive root, or a rejected name falls through to the computer
    // folder.
    if (!namePart.empty() && ParseIn(out.folder.get(), owner, namePart, out)) return true;
    return ResolveInFirstDesktopFolder(desktop.get(), path, owner, out);
}

} // namespace

bool ShowShellVerbMenu(IContextMenu* menu, ULONG attributes, bool useCallbackWindow,
                       const ShellVerbSettings& settings) {
    if (!menu) return false;
    switch (settings.mode) {
    case ShellVerbMode::Popup:
        return RunPopup(menu, useCallbackWindow, settings);
    case ShellVerbMode::Properties: {
        // Properties run only if the item reports a property sheet; for a path this is the last
        // parsed item's flag.
        if (!(attributes & SFGAO_HASPROPSHEET)) return false;
        const std::wstring verb = L"properties";
        // The offset is not used when a verb is given.
        return InvokeCommand(menu, settings.owner, 0, &verb);
    }
    case ShellVerbMode::Default:
        return RunDefault(menu, settings);
    case ShellVerbMode::Verb:
        return InvokeCommand(menu, settings.owner, 0, &settings.verb);
    }
    // Reached only for a mode value outside the listed ones.
    return false;
}

bool InvokeShellVerb(const std::wstring& path, IShellFolder* folder, PCUITEMID_CHILD_ARRAY items, ULONG attributes,
                     ShellVerbMode mode, const std::wstring& verb, HWND owner, POINT point, UINT count) {
    // COM stays initialized for the whole call, including menu tracking and command invocation.
    OleInitScope ole;
    ui::TCursorGuard wait;
    ResolvedItems resolved;
    std::vector<PCUITEMID_CHILD> list;
    // The caller's items are used only when the array exists and its first entry is non-null;
    // otherwise the path is resolved.
    if (items && items[0]) {
        if (!folder || count == 0) return false;
        // Copies exactly count entries, so the array must hold that many.
        list.assign(items, items + count);
    } else {
        if (!ResolvePath(path, owner, resolved)) return false;
        folder = resolved.folder.get();
        attributes = resolved.attributes;
        // The pidls stay owned by resolved, which outlives the context menu request and the
        // command below.
        for (const auto& p : resolved.items) list.push_back(p.get());
    }

    ComPtr<IContextMenu> menu;
    if (FAILED(folder->GetUIObjectOf(owner, static_cast<UINT>(list.size()), list.data(), IID_IContextMenu, nullptr,
                                     menu.put_void())) ||
        !menu)
        return false;
    ComPtr<IContextMenu2> v2;
    // The helper window is used only when IContextMenu2 is available; RunPopup then also looks for
    // IContextMenu3.
    bool useCallbackWindow = SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, v2.put_void())) && v2;

    ShellVerbSettings settings;
    settings.mode = mode;
    settings.verb = verb;
    settings.owner = owner;
    settings.point = point;
    return ShowShellVerbMenu(menu.get(), attributes, useCallbackWindow, settings);
}

bool ShowShellProperties(const std::wstring& path, HWND owner) {
    // The count and point are not used here: with no items the path is resolved, and the
    // properties mode shows no popup.
    return InvokeShellVerb(path, nullptr, nullptr, 0, ShellVerbMode::Properties, L"", owner, POINT{0, 0}, 1);
}

} // namespace kv
