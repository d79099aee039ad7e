/*
 * Computes the message box's geometry and its answers as plain data. LayoutFlatMessage wraps and
 * measures the text, derives the form size from the text and the button set's minimum width, then
 * places the set's buttons in a row near the bottom and the picture at the left, centred
 * vertically. The button set number drives everything through MsgButtonsOfSet, MsgSetMinimumWidth
 * and the local ButtonRow, so those three switches must agree on which sets exist. The default,
 * escape and result helpers read the same button list, so a change to a set shows up in all of
 * them.
 */
#include "ui/FlatMessageBoxLayout.h"

#include <algorithm>

#include "ui/Text.h"

namespace kv::ui {

const wchar_t* MsgButtonName(MsgButton b) {
    switch (b) {
    case MsgButton::Yes: return L"btnYes";
    case MsgButton::No: return L"btnNo";
    case MsgButton::Ok: return L"btnOk";
    case MsgButton::Cancel: return L"btnCancel";
    case MsgButton::YesToAll: return L"btnYesToAll";
    case MsgButton::NoToAll: return L"btnNoToAll";
    }
    // Reached only for a value outside the enum; the empty name matches no control.
    return L"";
}

int MsgButtonResult(MsgButton b) {
    switch (b) {
    case MsgButton::Yes: return kMrYes;
    case MsgButton::No: return kMrNo;
    case MsgButton::Ok: return kMrOk;
    case MsgButton::Cancel: return kMrCancel;
    case MsgButton::YesToAll: return kMrYesToAll;
    case MsgButton::NoToAll: return kMrNoToAll;
    }
    // kMrNone (0) for a value outside the enum.
    return kMrNone;
}

const wchar_t* MsgIconImageName(int icon) {
    static const wchar_t* const kNames[] = {L"Image1", L"Image2", L"Image3", L"Image4"};
    // Numbers 1 to 4 map to Image1 to Image4; 0, 5 or a negative number gives nullptr, which
    // LayoutFlatMessage reads as no picture.
    return icon >= 1 && icon <= 4 ? kNames[icon - 1] : nullptr;
}

std::vector<MsgButton> MsgButtonsOfSet(int buttonSet) {
    using B = MsgButton;
    switch (buttonSet) {
    // Set 1 and any unknown number reach default and show no buttons, so they have no Enter or
    // Escape button and always answer Cancel.
    case 0: return {B::Ok};
    case 2: return {B::Yes, B::YesToAll, B::No, B::NoToAll, B::Cancel};
    case 3: return {B::Yes, B::No, B::Cancel};
    case 4:
    case 5: return {B::Yes, B::No};
    default: return {};
    }
}

int MsgSetMinimumWidth(int buttonSet) {
    switch (buttonSet) {
    case 2: return 489;
    case 3: return 287;
    case 4: return 186;
    default: return 85;   // sets 0, 1, 5 and unknown ones
    }
}

namespace {

// Left of the first button and the step to the next, for width w.
struct Row {
    int first, step;
};
// The step of 101 is the 85-pixel button plus a 16-pixel gap. For example, set 3 on a 407-wide
// form starts at (407 - 223) / 2 = 92, then 193 and 294. Set 0 has one button, so its step is 0.
Row ButtonRow(int buttonSet, int w) {
    switch (buttonSet) {
    case 0: return {(w - 85) / 2, 0};
    case 2: return {(w - 361) / 4, 101};
    case 3: return {(w - 223) / 2, 101};
    case 4:
    case 5: return {(w - 154) / 2, 101};
    default: return {0, 0};
    }
}

} // namespace

FlatMessageLayout LayoutFlatMessage(const std::wstring& text, const TextMeasure& measure, int icon, int buttonSet,
                                    int buttonHeight, int maxHeight) {
    FlatMessageLayout out{};
    // The text is wrapped only when a measure is given; without one it passes through unchanged
    // and the measured size stays 0 by 0.
    out.text =
        measure
            ? WrapLines(text, kMsgMaxTextWidth,
                        [&measure](std::wstring_view line) { return static_cast<int>(measure(std::wstring(line)).cx); })
            : text;
    SIZE t{0, 0};
    if (measure) t = measure(out.text);
    // The label holds the whole text, within the room the box has for it.
    t.cx = std::clamp<LONG>(t.cx, 0, kMsgMaxTextWidth);
    // The room for text is maxHeight less the label's top and the bottom room, never negative; the
    // default 500 leaves 500 - 48 - 60 = 392.
    t.cy = std::clamp<LONG>(t.cy, 0, std::max(0, maxHeight - kMsgLabelTop - kMsgTextBottom));

    out.label = {kMsgLabelLeft, kMsgLabelTop, kMsgLabelLeft + t.cx, kMsgLabelTop + t.cy};
    int w = kMsgLabelLeft + static_cast<int>(t.cx) + kMsgTextRight;
    const int h = kMsgLabelTop + static_cast<int>(t.cy) + kMsgTextBottom;
    // A 100-pixel line with set 3 gives 72 + 100 + 30 = 202, which is raised to 287 + 120 = 407;
    // the clamp to 598 above already keeps the width at most 72 + 598 + 30 = 700.
    w = std::min(std::max(w, MsgSetMinimumWidth(buttonSet) + 120), kMsgMaxWidth);
    out.form = {w, h};

    // Buttons sit 12 pixels above the bottom edge. A 20-pixel text gives h = 48 + 20 + 60 = 128,
    // so with 25-high buttons the top is 91. The value is set even when the set shows no buttons.
    out.buttonTop = h - buttonHeight - 12;
    Row row = ButtonRow(buttonSet, w);
    int left = row.first;
    for (MsgButton b : MsgButtonsOfSet(buttonSet)) {
        out.buttons.push_back({b, RECT{left, out.buttonTop, left + kMsgButtonWidth, out.buttonTop + buttonHeight}});
        left += row.step;
    }
    if (MsgIconImageName(icon)) {
        // The picture sits at x 16, centred vertically; at h 128 its top is 48.
        int top = (h - kMsgIconSize) / 2;
        out.icon = RECT{16, top, 16 + kMsgIconSize, top + kMsgIconSize};
    }
    return out;
}

std::optional<MsgButton> MsgDefaultButton(int buttonSet) {
    const std::vector<MsgButton> shown = MsgButtonsOfSet(buttonSet);
    if (shown.empty()) return std::nullopt;
    // The leftmost button: OK for set 0, Yes for sets 2 to 5.
    return shown.front();
}

std::optional<MsgButton> MsgEscapeButton(int buttonSet) {
    const std::vector<MsgButton> shown = MsgButtonsOfSet(buttonSet);
    // The list fixes the preference: set 2 gets Cancel, set 4 gets No, set 0 gets OK.
    for (MsgButton b : {MsgButton::Cancel, MsgButton::No, MsgButton::Ok})
        if (std::find(shown.begin(), shown.end(), b) != shown.end()) return b;
    return std::nullopt;
}

int FlatMessageResult(int buttonSet, std::optional<int> pressedResult) {
    if (pressedResult)
        for (MsgButton b : MsgButtonsOfSet(buttonSet))
            if (MsgButtonResult(b) == *pressedResult) return *pressedResult;
    return kMrCancel;
}

wchar_t InputQueryPasswordChar(const std::wstring& passwordText) {
    return passwordText.empty() ? L'\0' : passwordText.front();
}

bool InputQueryAccept(int modalResult, const std::wstring& typed, std::wstring& value) {
    // Any result but OK leaves value untouched.
    if (modalResult != kMrOk) return false;
    value = typed;
    return true;
}

} // namespace kv::ui
