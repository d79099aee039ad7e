#pragma once
// Small value types and event signatures shared by the whole UI layer.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace kv::ui {

class TComponent;

// Colours are stored as $BBGGRR like COLORREF; values with the high byte $FF
// name a system colour (low byte = COLOR_xxx index).
using TColor = std::uint32_t;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clGreen = 0x008000,
                 clBlue = 0xFF0000, clNavy = 0x800000, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clMaroon = 0x000080, clFuchsia = 0xFF00FF, clYellow = 0x00FFFF;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE, clBtnShadow = clSystemColor | COLOR_BTNSHADOW,
                 clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT, clBtnText = clSystemColor | COLOR_BTNTEXT,
                 clWindow = clSystemColor | COLOR_WINDOW, clWindowText = clSystemColor | COLOR_WINDOWTEXT,
                 clGrayText = clSystemColor | COLOR_GRAYTEXT, clHighlight = clSystemColor | COLOR_HIGHLIGHT,
                 clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT, clInfoBk = clSystemColor | COLOR_INFOBK,
                 clInfoText = clSystemColor | COLOR_INFOTEXT, cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;

// The plain RGB value of a colour (system colours resolved).
COLORREF ColorToRGB(TColor c);
constexpr TColor RGBColor(int r, int g, int b) { return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16); }

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using TAnchors = unsigned;
constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;
constexpr TAnchors akTopLeft = akLeft | akTop;

enum TAlignment { taLeftJustify, taCenter, taRightJustify };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;
TShiftState ShiftFromKeys(WPARAM mk);     // from the MK_xxx flags of a mouse message
TShiftState KeyboardShift();              // from the keyboard state now

enum TCursor { crDefault, crArrow, crHandPoint, crHourGlass, crIBeam, crSizeWE, crSizeNS, crSizeAll, crNo, crAppStart };
HCURSOR CursorHandle(TCursor c);          // nullptr for crDefault

// Size limits applied to every bounds change; 0 means no limit.
struct TConstraints {
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// Modal results; 1 to 7 are the numbers of the system's message-box answers
// (IDOK ... IDNO).
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TComponent* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, wchar_t& key)>;
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

// Fires an event through a copy, so a handler may reassign the event itself.
template <typename Event, typename... Args>
void Fire(const Event& event, Args&&... args) {
    if (!event) return;
    Event copy = event;
    copy(std::forward<Args>(args)...);
}

// An error whose text is wide; what() gives it as UTF-8.
class EUiError : public std::runtime_error {
public:
    explicit EUiError(const std::wstring& message);
    const std::wstring& Message() const noexcept { return message_; }
private:
    std::wstring message_;
};

// Silent error: ends the current handler; the exception boundary shows no
// message for it.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
inline RECT MakeRect(int l, int t, int w, int h) { return RECT{l, t, l + w, t + h}; }
inline bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

} // namespace kv::ui
