#pragma once
// Shell context menus, verbs and the Properties sheet of files and folders.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace kv {

enum class ShellVerbMode : int {
    Popup = 0,        // show the context menu at the point, run the chosen command
    Properties = 1,   // the Properties sheet (only for items that have one)
    Default = 2,      // the items' default command
    Verb = 3,         // the named verb
};

// Opens the shell Properties sheet of a file or folder (a wildcard name part
// gives one sheet for all matching entries); true when the sheet was started.
bool ShowShellProperties(const std::wstring& path, HWND owner);

// Runs the context menu of items in one of the modes. With items[0] set the
// caller gives the folder, the items (count of them) and their attributes;
// otherwise the path is resolved: its folder part in the desktop, its name
// part (a wildcard name takes every matching entry) in that folder. False,
// silently, when the path does not resolve or the shell refuses.
bool InvokeShellVerb(const std::wstring& path, IShellFolder* folder, PCUITEMID_CHILD_ARRAY items, ULONG attributes,
                     ShellVerbMode mode, const std::wstring& verb, HWND owner, POINT point, UINT count);

struct ShellVerbSettings {
    ShellVerbMode mode = ShellVerbMode::Popup;
    std::wstring verb;
    HWND owner = nullptr;
    POINT point{};
};

// Runs one mode on an obtained context menu. When useCallbackWindow is set
// the menu must offer IContextMenu2 (and is asked for IContextMenu3): owner-
// drawn submenus then get their messages through a hidden helper window.
bool ShowShellVerbMenu(IContextMenu* menu, ULONG attributes, bool useCallbackWindow,
                       const ShellVerbSettings& settings);

} // namespace kv
