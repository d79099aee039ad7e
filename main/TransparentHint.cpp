#include "TransparentHint.h"

namespace kvn {

namespace {
using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// Looked up by name: systems without layered windows lack the function.
SetLayeredFn LayeredAttributes() {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<SetLayeredFn>(::GetProcAddress(user32, "SetLayeredWindowAttributes"))
                  : nullptr;
}
} // namespace

TTransparentHint::TTransparentHint() = default;

void TTransparentHint::CreateParams(kv::ui::TCreateParams& params) {
    THintWindow::CreateParams(params);
    if (LayeredAttributes()) params.exStyle |= WS_EX_LAYERED;
}

void TTransparentHint::HandleCreated() {
    THintWindow::HandleCreated();
    if (SetLayeredFn set = LayeredAttributes())
        translucent_ = set(HandleIfAllocated(), 0, opacity_, LWA_ALPHA) != FALSE;
    if (!translucent_) {
        // Without the blend a layered window would never show: make it plain.
        HWND h = HandleIfAllocated();
        ::SetWindowLongPtrW(h, GWL_EXSTYLE, ::GetWindowLongPtrW(h, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    }
}

std::unique_ptr<kv::ui::THintWindow> MakeTransparentHint() { return std::make_unique<TTransparentHint>(); }

} // namespace kvn
