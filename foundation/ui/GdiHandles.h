/*
 * Wraps the UI layer's handles for ownership. Traits tell UniqueResource what a missing handle
 * looks like and how to free each kind of handle: window, GDI object, memory DC, image list and
 * menu. An alias is given for each. Four non-copyable guards pair an acquire call in the
 * constructor with its undo in the destructor: GetDC with ReleaseDC, SelectObject with reselecting
 * the old object, BeginPaint with EndPaint, and SaveDC with RestoreDC. The static asserts at the
 * end fail the build if an alias stops meeting kMoveOnly or a guard stops meeting kScopeOnly.
 */
#pragma once
// Move-only owners for the window and drawing handles of the UI layer, on the
// same template as the kernel handles in core/Handles.h.
#include <windows.h>
#include <commctrl.h>

#include "core/Handles.h"

namespace kv::ui {

struct WindowTraits {
    static HWND invalid() noexcept { return nullptr; }
    static bool valid(HWND h) noexcept { return h != nullptr; }
    // The IsWindow check lets the owner outlive its window: a window already destroyed elsewhere,
    // for example along with its parent, is skipped rather than passed to DestroyWindow.
    static void close(HWND h) noexcept { if (::IsWindow(h)) ::DestroyWindow(h); }
};
template <typename T>
struct GdiObjectTraits {
    static T invalid() noexcept { return nullptr; }
    static bool valid(T h) noexcept { return h != nullptr; }
    static void close(T h) noexcept { ::DeleteObject(h); }
};
struct MemoryDcTraits {
    static HDC invalid() noexcept { return nullptr; }
    static bool valid(HDC h) noexcept { return h != nullptr; }
    // DeleteDC, not ReleaseDC: this owner is for DCs the program creates itself, such as with
    // CreateCompatibleDC; a DC from GetDC belongs in WindowDc.
    static void close(HDC h) noexcept { ::DeleteDC(h); }
};
struct ImageListTraits {
    static HIMAGELIST invalid() noexcept { return nullptr; }
    static bool valid(HIMAGELIST h) noexcept { return h != nullptr; }
    static void close(HIMAGELIST h) noexcept { ::ImageList_Destroy(h); }
};
struct MenuTraits {
    static HMENU invalid() noexcept { return nullptr; }
    static bool valid(HMENU h) noexcept { return h != nullptr; }
    static void close(HMENU h) noexcept { ::DestroyMenu(h); }
};

using UniqueWindow = UniqueResource<HWND, WindowTraits>;
using UniqueFont = UniqueResource<HFONT, GdiObjectTraits<HFONT>>;
using UniqueBitmap = UniqueResource<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniqueRegion = UniqueResource<HRGN, GdiObjectTraits<HRGN>>;
using UniqueBrush = UniqueResource<HBRUSH, GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueResource<HPEN, GdiObjectTraits<HPEN>>;
using UniqueMemoryDc = UniqueResource<HDC, MemoryDcTraits>;
using UniqueImageList = UniqueResource<HIMAGELIST, ImageListTraits>;
using UniqueMenu = UniqueResource<HMENU, MenuTraits>;

// A window's device context (GetDC, or GetWindowDC for the whole window with
// its frame), released on scope exit.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd, bool wholeWindow = false) noexcept
        : hwnd_(hwnd), dc_(wholeWindow ? ::GetWindowDC(hwnd) : ::GetDC(hwnd)) {}
    // A null DC from a failed GetDC or GetWindowDC is not released.
    ~WindowDc() { if (dc_) ::ReleaseDC(hwnd_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const noexcept { return dc_; }
private:
    HWND hwnd_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back on scope exit.
class SelectGuard {
public:
    // A null object selects nothing, and a failed SelectObject returns null, so in either case the
    // destructor restores nothing.
    SelectGuard(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(obj ? ::SelectObject(dc, obj) : nullptr) {}
    ~SelectGuard() { if (old_) ::SelectObject(dc_, old_); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
private:
    HDC dc_;
    HGDIOBJ old_;
};

// BeginPaint/EndPaint bracket of a paint handler.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
    // EndPaint runs even when BeginPaint returned a null DC.
    ~PaintDc() { ::EndPaint(hwnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const noexcept { return dc_; }
    const PAINTSTRUCT& info() const noexcept { return ps_; }
private:
    HWND hwnd_;
    // ps_ must stay declared before dc_, because members initialise in declaration order. That way
    // ps_ is zeroed first and BeginPaint then fills it; the other order would wipe what BeginPaint
    // wrote.
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// SaveDC/RestoreDC bracket.
class DcStateGuard {
public:
    explicit DcStateGuard(HDC dc) noexcept : dc_(dc), id_(::SaveDC(dc)) {}
    // SaveDC returns 0 on failure, and then nothing is restored.
    ~DcStateGuard() { if (id_) ::RestoreDC(dc_, id_); }
    DcStateGuard(const DcStateGuard&) = delete;
    DcStateGuard& operator=(const DcStateGuard&) = delete;
private:
    HDC dc_;
    int id_;
};

static_assert(kMoveOnly<UniqueWindow> && kMoveOnly<UniqueFont> && kMoveOnly<UniqueBitmap> && kMoveOnly<UniqueRegion> &&
              kMoveOnly<UniqueBrush> && kMoveOnly<UniquePen> && kMoveOnly<UniqueMemoryDc> &&
              kMoveOnly<UniqueImageList> && kMoveOnly<UniqueMenu>);
static_assert(kScopeOnly<WindowDc> && kScopeOnly<PaintDc> && kScopeOnly<SelectGuard> && kScopeOnly<DcStateGuard>);

} // namespace kv::ui
