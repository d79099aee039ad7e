#pragma once
// Owners for the window handles of the tree list (a window, an image list).
#include <windows.h>
#include <commctrl.h>

#include "core/Handles.h"

namespace kv {

struct OwnedWindowTraits {
    static HWND invalid() noexcept { return nullptr; }
    static bool valid(HWND h) noexcept { return h != nullptr; }
    // The parent may have taken the window with it already.
    static void close(HWND h) noexcept { if (::IsWindow(h)) ::DestroyWindow(h); }
};
struct OwnedImageListTraits {
    static HIMAGELIST invalid() noexcept { return nullptr; }
    static bool valid(HIMAGELIST h) noexcept { return h != nullptr; }
    static void close(HIMAGELIST h) noexcept { ::ImageList_Destroy(h); }
};

using OwnedWindow = UniqueResource<HWND, OwnedWindowTraits>;
using OwnedImageList = UniqueResource<HIMAGELIST, OwnedImageListTraits>;

} // namespace kv
