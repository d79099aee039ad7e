#pragma once
// The scheduler's icon in the taskbar's notification area: a picture, a
// hint and visibility; its mouse notifications come to the owner window as
// the callback message. Without a notification area the calls fail quietly
// and the icon is shown again when the taskbar (re)appears.
#include <windows.h>

#include <string>

#include "core/Handles.h"

namespace kvsched {

struct IconTraits {
    static HICON invalid() noexcept { return nullptr; }
    static bool valid(HICON h) noexcept { return h != nullptr; }
    static void close(HICON h) noexcept { ::DestroyIcon(h); }
};
using UniqueIcon = kv::UniqueResource<HICON, IconTraits>;

// An icon from a built-in bitmap whose bottom-left pixel's colour is
// transparent; empty when the bitmap is missing.
UniqueIcon IconFromBitmapResource(HINSTANCE module, const wchar_t* name);

class TTrayIcon {
public:
    TTrayIcon(HWND owner, UINT callbackMessage);
    ~TTrayIcon();   // takes the icon away
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // The icon is not owned; it must outlive its use here.
    void SetIcon(HICON icon);
    void SetHint(std::wstring hint);
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // After the taskbar was made again (its registered message): shows the
    // icon anew when it is to be seen.
    void Restore();

private:
    bool Notify(DWORD message);

    HWND owner_;
    UINT callback_;
    HICON icon_ = nullptr;
    std::wstring hint_;
    bool visible_ = false;
    bool added_ = false;
};

} // namespace kvsched
