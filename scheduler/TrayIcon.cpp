/*
 * Builds tray icons from built-in bitmaps and keeps one notification-area icon in step with its
 * picture, hint and visibility. added_ records whether the shell accepted the icon. SetIcon and
 * SetHint send a modify only once the icon is added, SetVisible adds or removes it, and Restore
 * adds it again after the taskbar is recreated. Notify sends the full data every time, under the
 * fixed id 1.
 */
#include "TrayIcon.h"

#include <shellapi.h>

#include <vector>

#include "ui/Graphics.h"

namespace kvsched {

UniqueIcon IconFromBitmapResource(HINSTANCE module, const wchar_t* name) {
    kv::ui::TBitmap picture;
    try {
        picture.LoadFromResource(module, name);
    } catch (...) {
        // A bitmap that cannot be loaded gives an empty icon instead of passing on the exception.
        return {};
    }
    const int w = picture.Width(), h = picture.Height();
    const COLORREF key = picture.TransparentColor();
    // Mask: one bit per pixel, rows padded to 16 bits; set bits are transparent.
    const int stride = ((w + 15) / 16) * 2;
    std::vector<BYTE> mask(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture.Pixel(x, y) == key) {
                mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                // Transparent pixels are turned black in the colour bitmap so that, with their
                // mask bit set, they show the background.
                picture.SetPixel(x, y, RGB(0, 0, 0));
            }
    kv::ui::UniqueBitmap maskBitmap(::CreateBitmap(w, h, 1, 1, mask.data()));
    ICONINFO info{TRUE, 0, 0, maskBitmap.get(), picture.Handle()};
    return UniqueIcon(maskBitmap ? ::CreateIconIndirect(&info) : nullptr);
}

TTrayIcon::TTrayIcon(HWND owner, UINT callbackMessage) : owner_(owner), callback_(callbackMessage) {}

TTrayIcon::~TTrayIcon() {
    if (added_) Notify(NIM_DELETE);
}

bool TTrayIcon::Notify(DWORD message) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callback_;
    data.hIcon = icon_;
    // lstrcpynW cuts a long hint to fit the tip buffer and always ends it with a null.
    lstrcpynW(data.szTip, hint_.c_str(), ARRAYSIZE(data.szTip));
    return ::Shell_NotifyIconW(message, &data) != FALSE;
}

void TTrayIcon::SetIcon(HICON icon) {
    icon_ = icon;
    if (added_) Notify(NIM_MODIFY);
}

void TTrayIcon::SetHint(std::wstring hint) {
    hint_ = std::move(hint);
    if (added_) Notify(NIM_MODIFY);
}

void TTrayIcon::SetVisible(bool visible) {
    visible_ = visible;
    if (visible && !added_) {
        // When the add fails, added_ stays false, so a later SetVisible(true) tries again.
        added_ = Notify(NIM_ADD);
    } else if (!visible && added_) {
        Notify(NIM_DELETE);
        added_ = false;
    }
}

void TTrayIcon::Restore() {
    // The icon disappeared with the old taskbar, so no delete is sent before it is added again.
    added_ = false;
    if (visible_) added_ = Notify(NIM_ADD);
}

} // namespace kvsched
