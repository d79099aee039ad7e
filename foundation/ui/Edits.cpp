/*
 * Wraps three input controls. TEdit sits on the native EDIT window, TSpinEdit combines a
 * borderless TEdit with two flat arrow buttons and a repeat timer, and TComboBox sits on the
 * native COMBOBOX. Setters store their value in a field and push it to the window only when a
 * handle exists, and HandleCreated replays those fields, so settings made before the window exists
 * or across a handle recreation are kept. Native notifications come back through Reflected and
 * become OnChange or OnSelect events.
 */
#include "ui/Edits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace kv::ui {

// ---- edit ---------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    // Stops following the parent's colour, so the edit keeps the window colour instead.
    SetParentColor(false);
    SetColor(clWindow);
}

void TEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = L"EDIT";
    // Style bits are fixed at creation: read-only and the password character are later switched by
    // messages, but the border lives in the window style and needs a recreated handle.
    p.style |= ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0) | (passwordChar_ ? ES_PASSWORD : 0);
    if (border_ == ebSunken) p.exStyle |= WS_EX_CLIENTEDGE;
    if (border_ == ebFlat) p.style |= WS_BORDER;
}

void TEdit::HandleCreated() {
    HWND h = HandleIfAllocated();
    ::SendMessageW(h, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    if (passwordChar_) ::SendMessageW(h, EM_SETPASSWORDCHAR, passwordChar_, 0);
}

void TEdit::SetMaxLength(int n) {
    // A negative length is stored as 0.
    maxLength_ = std::max(0, n);
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TEdit::SetPasswordChar(wchar_t ch) {
    if (ch == passwordChar_) return;
    passwordChar_ = ch;
    if (HWND h = HandleIfAllocated()) {
        ::SendMessageW(h, EM_SETPASSWORDCHAR, ch, 0);
        ::InvalidateRect(h, nullptr, TRUE);
    }
}

void TEdit::SetReadOnly(bool v) {
    readOnly_ = v;
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, EM_SETREADONLY, v, 0);
}

void TEdit::SetBorder(TEditBorder b) {
    if (b == border_) return;
    border_ = b;
    // The border is part of the window style, so the window is rebuilt to show it.
    RecreateHandle();
}

void TEdit::SetFlatBorderColor(TColor c) {
    flatBorderColor_ = c;
    // RDW_FRAME makes WM_NCPAINT run again, so the flat frame is redrawn in the new colour.
    if (HWND h = HandleIfAllocated()) ::RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TEdit::SelectAll() {
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, EM_SETSEL, 0, -1);
}

void TEdit::Invalidate() {
    if (HWND h = HandleIfAllocated()) ::InvalidateRect(h, nullptr, TRUE);
}

LRESULT TEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCPAINT:
        // For the flat border, a one-pixel frame is drawn in window coordinates, and returning 0
        // skips the default non-client painting. For example, a window at (100,50)-(221,71) is
        // offset to (0,0)-(121,21).
        if (border_ == ebFlat) {
            HWND h = HandleIfAllocated();
            WindowDc dc(h, true);
            RECT r;
            ::GetWindowRect(h, &r);
            ::OffsetRect(&r, -r.left, -r.top);
            TCanvas canvas(dc.get());
            canvas.FrameRect(r, flatBorderColor_);
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base handler runs first so the focus state is current; the repaint then lets the
        // CTLCOLOR reply switch between focusedColor_ and Color().
        LRESULT r = TWinControl::WndProc(msg, wp, lp);
        if (focusedColor_ != clNone) Invalidate();
        return r;
    }
    default:
        break;
    }
    return TWinControl::WndProc(msg, wp, lp);
}

bool TEdit::Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // EN_CHANGE reaches the parent and is reflected here, turning each text change into Change().
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
        Change();
        result = 0;
        return true;
    }
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) {
        TColor back = focusedColor_ != clNone && Focused() ? focusedColor_ : Color();
        HDC dc = reinterpret_cast<HDC>(wp);
        // Greyed also when a parent is disabled (the system greys only a
        // disabled edit itself).
        ::SetTextColor(dc, ColorToRGB(EnabledInTree() ? Font().Color() : clGrayText));
        ::SetBkColor(dc, ColorToRGB(back));
        // The returned brush paints the rest of the edit's background in the same colour as the
        // text background.
        result = reinterpret_cast<LRESULT>(ControlBrush(back));
        return true;
    }
    return TWinControl::Reflected(msg, wp, lp, result);
}

// ---- spin edit ------------------------------------------------------------------

namespace {
wchar_t DecimalSeparator() {
    wchar_t buf[8] = L".";
    // Failure and an empty separator both give a count of 1 or less, and then '.' is used.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) <= 1) return L'.';
    return buf[0];
}
} // namespace

std::wstring TSpinEdit::FormatValue(double v, int decimals) {
    // Without decimals the value is rounded half away from zero, so 2.5 gives "3" and -2.5 gives
    // "-3".
    if (decimals <= 0) return std::to_wstring(std::llround(v));
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.*f", decimals, v);
    std::wstring s(buf);
    // swprintf writes '.', which is then swapped for the user's separator; for example, 1.5 with 2
    // decimals gives "1.50", then "1,50" where the separator is a comma.
    std::replace(s.begin(), s.end(), L'.', DecimalSeparator());
    return s;
}

bool TSpinEdit::ParseValue(const std::wstring& text, double& v) {
    // The user's separator is turned back into '.' for wcstod, and trailing spaces are cut; for
    // example, " 3,5 " with a comma separator parses as 3.5.
    std::wstring s = text;
    std::replace(s.begin(), s.end(), DecimalSeparator(), L'.');
    while (!s.empty() && s.back() == L' ') s.pop_back();
    size_t start = s.find_first_not_of(L' ');
    if (start == std::wstring::npos) return false;
    wchar_t* end = nullptr;
    double parsed = std::wcstod(s.c_str() + start, &end);
    // The whole rest must be consumed, so "3.5x" fails; "inf" and "nan" fail the finiteness check.
    // On failure v is left as it was.
    if (!end || *end != L'\0' || !std::isfinite(parsed)) return false;
    v = parsed;
    return true;
}

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetParentColor(false);
    SetColor(clWindow);
    // The inner edit has no border of its own, since Paint frames the whole spin edit, and it
    // follows the spin edit's colour.
    edit_ = new TEdit(this);
    edit_->SetBorder(ebNone);
    edit_->SetParent(this);
    edit_->SetParentColor(true);
    edit_->OnChange = [this](TComponent*) { EditChanged(); };
    // The arrow keys step the value, and the key is zeroed so the edit does not handle it as well.
    edit_->OnKeyDown = [this](TComponent*, WORD& key, TShiftState) {
        if (key == VK_UP || key == VK_DOWN) {
            Step(key == VK_UP ? 1 : -1);
            key = 0;
        }
    };
    // Leaving the box runs the typed value through SetValue, which clamps, rounds and rewrites the
    // text.
    edit_->OnExit = [this](TComponent*) { SetValue(value_); };
    repeat_ = new TTimer(this);
    repeat_->SetEnabled(false);
    // The first tick comes 400 ms after a press, then every 60 ms. The timer stops itself once the
    // held button is no longer pressed, even if no mouse-up arrived.
    repeat_->OnTimer = [this](TComponent*) {
        TFlatButton* held = repeatDirection_ > 0 ? up_ : down_;
        if (!repeatDirection_ || !held->Pressed()) {
            repeatDirection_ = 0;
            repeat_->SetEnabled(false);
            return;
        }
        repeat_->SetInterval(60);
        Step(repeatDirection_);
    };
    auto makeButton = [this](TButtonArrow arrow, int direction) {
        auto* b = new TFlatButton(this);
        b->SetArrow(arrow);
        b->SetTabStop(false);
        b->SetParent(this);
        // A left press steps once at once, then arms the repeat timer for that direction.
        b->OnMouseDown = [this, direction](TComponent*, TMouseButton button, TShiftState, int, int) {
            if (button != mbLeft) return;
            Step(direction);
            repeatDirection_ = direction;
            repeat_->SetInterval(400);
            repeat_->SetEnabled(true);
        };
        // Any button release stops the repeat.
        b->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int, int) {
            repeatDirection_ = 0;
            repeat_->SetEnabled(false);
        };
        return b;
    };
    up_ = makeButton(baUp, 1);
    down_ = makeButton(baDown, -1);
    // Arrange runs only here, once both buttons exist; SetValue(0) writes the first text while
    // settingText_ keeps EditChanged out.
    Arrange();
    SetValue(0);
}

void TSpinEdit::Arrange() {
    // SetBounds in the constructor can reach Arrange through BoundsChanged before the children
    // exist.
    if (!edit_ || !up_ || !down_) return;
    int w = Width(), h = Height();
    // Buttons are at most 15 wide and at most a third of the width. At 121 x 21 this gives bw 15
    // and half 9: the edit is at (3,3) sized 100 x 16, up is at (105,1) sized 15 x 9, and down is
    // at (105,10) sized 15 x 10.
    int bw = std::min(15, std::max(0, w / 3));
    int half = (h - 2) / 2;
    edit_->SetBounds(3, 3, std::max(0, w - bw - 6), std::max(0, h - 5));
    up_->SetBounds(w - bw - 1, 1, bw, half);
    down_->SetBounds(w - bw - 1, 1 + half, bw, h - 2 - half);
}

void TSpinEdit::BoundsChanged(bool resized) {
    if (resized) Arrange();
    TCustomControl::BoundsChanged(resized);
}

void TSpinEdit::Paint(TCanvas& canvas) { canvas.FrameRect(ClientRect(), borderColor_); }

double TSpinEdit::Value() const { return value_; }
long long TSpinEdit::IntValue() const { return std::llround(value_); }

void TSpinEdit::SetRange(double min, double max) {
    min_ = min;
    // A max below min becomes min, keeping std::clamp in SetValue valid; the current value is then
    // clamped again.
    max_ = std::max(min, max);
    SetValue(value_);
}

void TSpinEdit::SetDecimals(int decimals) {
    decimals_ = std::max(0, decimals);
    SetValue(value_);
}

void TSpinEdit::SetValue(double v) {
    // For example, with range 0..10 and no decimals, 12.6 becomes 10 and 3.5 becomes 4.
    v = std::clamp(v, min_, max_);
    if (decimals_ == 0) v = static_cast<double>(std::llround(v));
    bool changed = v != value_;
    value_ = v;
    std::wstring text = FormatValue(v, decimals_);
    if (edit_->Text() != text) {
        // settingText_ makes EditChanged ignore this programmatic change.
        settingText_ = true;
        edit_->SetText(text);
        settingText_ = false;
    }
    // OnChange fires only when the stored value actually changed, not on a mere reformat.
    if (changed) Fire(OnChange, this);
}

void TSpinEdit::EditChanged() {
    if (settingText_) return;
    double v = 0;
    // Text that does not parse leaves the last valid value in place.
    if (!ParseValue(edit_->Text(), v)) return;
    if (v == value_) return;
    value_ = v;   // range applied when the box is left or stepped
    Fire(OnChange, this);
}

void TSpinEdit::Step(int direction) {
    // A control disabled here or in any parent ignores arrow keys and the buttons.
    if (!EnabledInTree()) return;
    SetValue(value_ + direction * step_);
    // Focus moves to the edit so that leaving it later runs the OnExit clamp.
    if (edit_->CanFocus() && !edit_->Focused()) edit_->SetFocus();
}

std::wstring TSpinEdit::Text() const { return edit_->Text(); }

void TSpinEdit::SetText(std::wstring text) {
    edit_->SetText(std::move(text));
    // The new text is parsed at once; text that does not parse leaves value_ unchanged.
    EditChanged();
}

// ---- combo box ------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

void TComboBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = L"COMBOBOX";
    // The style picks between a list-only box and an editable one; SetStyle recreates the handle
    // because the style bits cannot change later.
    p.style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS |
               (style_ == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
}

void TComboBox::HandleCreated() {
    HWND h = HandleIfAllocated();
    // Items and the selection are replayed from the fields; the typed text is restored only for an
    // editable box with nothing selected.
    for (const auto& item : items_) ::SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (itemIndex_ >= 0) ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
    else if (style_ == csDropDown) ::SetWindowTextW(h, text_.c_str());
    BoundsChanged(false);
}

void TComboBox::BoundsChanged(bool resized) {
    TWinControl::BoundsChanged(resized);
    HWND h = HandleIfAllocated();
    if (!h) return;
    // The window's height is the height of the dropped list: the closed box
    // takes the height its font needs.
    int itemHeight = static_cast<int>(::SendMessageW(h, CB_GETITEMHEIGHT, 0, 0));
    // The drop-down list shows between 1 and dropDownCount_ rows. For example, 3 items with
    // dropDownCount_ 8 and an item height of 13 give 3 * 13 + 2 = 41, so the window is Height() +
    // 41 tall.
    int listHeight = std::max(1, std::min<int>(dropDownCount_, static_cast<int>(items_.size()))) * itemHeight + 2;
    ::SetWindowPos(h, nullptr, 0, 0, Width(), Height() + listHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TComboBox::SaveWindowState() {
    // The live selection is read before the window goes, so HandleCreated can restore it.
    if (HWND h = HandleIfAllocated()) itemIndex_ = static_cast<int>(::SendMessageW(h, CB_GETCURSEL, 0, 0));
    TWinControl::SaveWindowState();
}

void TComboBox::SetStyle(TComboStyle style) {
    if (style == style_) return;
    style_ = style;
    RecreateHandle();
}

void TComboBox::SetItems(std::vector<std::wstring> items) {
    ClearItems();
    for (auto& item : items) AddItem(std::move(item));
}

int TComboBox::AddItem(std::wstring item) {
    items_.push_back(std::move(item));
    if (HWND h = HandleIfAllocated()) {
        ::SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_.back().c_str()));
        // The drop-down height depends on the item count, so it is recomputed after each add.
        BoundsChanged(false);
    }
    return static_cast<int>(items_.size()) - 1;
}

void TComboBox::ClearItems() {
    items_.clear();
    itemIndex_ = -1;
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, CB_RESETCONTENT, 0, 0);
}

int TComboBox::ItemIndex() const {
    // While a window exists, its selection takes precedence over the stored field.
    if (HWND h = HandleIfAllocated()) return static_cast<int>(::SendMessageW(h, CB_GETCURSEL, 0, 0));
    return itemIndex_;
}

void TComboBox::SetItemIndex(int index) {
    // An out-of-range index becomes -1 (no selection), and text_ changes only for a real item.
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    itemIndex_ = index;
    if (HWND h = HandleIfAllocated()) ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index >= 0) text_ = items_[static_cast<size_t>(index)];
}

bool TComboBox::DroppedDown() const {
    HWND h = HandleIfAllocated();
    return h && ::SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0);
}

bool TComboBox::Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND) {
        WORD code = HIWORD(wp);
        if (code == CBN_SELCHANGE) {
            // A list choice fires OnSelect and then OnChange; typing in the box clears the
            // selection and fires only OnChange.
            itemIndex_ = ItemIndex();
            Fire(OnSelect, this);
            Fire(OnChange, this);
            return true;
        }
        if (code == CBN_EDITCHANGE) {
            itemIndex_ = -1;
            Fire(OnChange, this);
            return true;
        }
    }
    return TWinControl::Reflected(msg, wp, lp, result);
}

} // namespace kv::ui
