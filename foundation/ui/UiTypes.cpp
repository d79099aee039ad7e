/*
 * Converts the layer's colour, modifier-key and cursor values into what the system calls take, and
 * builds the wide-text error type.
 */
#include "ui/UiTypes.h"

#include "core/Strings.h"

namespace kv::ui {

COLORREF ColorToRGB(TColor c) {
    // A system colour keeps its COLOR_xxx index in the low byte, so clBtnFace resolves through
    // GetSysColor; any other value only loses its high byte.
    if ((c & 0xFF000000) == clSystemColor) return ::GetSysColor(static_cast<int>(c & 0xFF));
    return c & 0x00FFFFFF;
}

TShiftState ShiftFromKeys(WPARAM mk) {
    TShiftState s = 0;
    if (mk & MK_SHIFT) s |= ssShift;
    if (mk & MK_CONTROL) s |= ssCtrl;
    if (mk & MK_LBUTTON) s |= ssLeft;
    if (mk & MK_RBUTTON) s |= ssRight;
    if (mk & MK_MBUTTON) s |= ssMiddle;
    // Mouse messages carry no Alt flag, so Alt is read from the keyboard state; a negative
    // GetKeyState means the key is down.
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

TShiftState KeyboardShift() {
    TShiftState s = 0;
    if (::GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

HCURSOR CursorHandle(TCursor c) {
    const wchar_t* id = nullptr;
    switch (c) {
    case crDefault: return nullptr;
    case crArrow: id = IDC_ARROW; break;
    case crHandPoint: id = IDC_HAND; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    }
    return ::LoadCursorW(nullptr, id);   // shared system cursors: never destroyed
}

// what() gets the UTF-8 form of the text, while Message() keeps the wide original.
EUiError::EUiError(const std::wstring& message) : std::runtime_error(WideToUtf8(message)), message_(message) {}

} // namespace kv::ui
