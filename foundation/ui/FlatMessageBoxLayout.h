#pragma once
// The flat message box sized to its text: form size, icon, the button row of
// each button set, the results, and what a box ended without a button
// answers. Also the small rules of the one-line input query.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/GlyphLayout.h"

namespace kv::ui {

// Modal results, the same numbers as mrOk, mrYes, ... (ui/UiTypes.h).
enum ModalResultCode : int {
    kMrNone = 0,
    kMrOk = 1,
    kMrCancel = 2,
    kMrYes = 6,
    kMrNo = 7,
    kMrNoToAll = 9,
    kMrYesToAll = 10,
};

enum class MsgButton { Yes, No, Ok, Cancel, YesToAll, NoToAll };
const wchar_t* MsgButtonName(MsgButton b);   // "btnYes", ...: control and language section
int MsgButtonResult(MsgButton b);

// Icons: 1 question, 2 information, 3 exclamation, 4 stop; others none.
const wchar_t* MsgIconImageName(int icon);   // "Image1".."Image4", or nullptr

struct MsgButtonPlace {
    MsgButton button;
    RECT bounds;
};

struct FlatMessageLayout {
    std::wstring text;               // as Label1 shows it: lines broken to fit the box
    SIZE form;                       // at most kMsgMaxWidth wide and maxHeight high
    RECT label;                      // Label1
    std::optional<RECT> icon;        // the shown picture, if any
    std::vector<MsgButtonPlace> buttons;   // shown ones, left to right
    int buttonTop;                   // top of all six buttons, shown or not
};

inline constexpr int kMsgMaxWidth = 700;
inline constexpr int kMsgMaxHeight = 500;   // the box grows past it only on a taller screen
inline constexpr int kMsgLabelLeft = 72;
inline constexpr int kMsgLabelTop = 48;
inline constexpr int kMsgTextRight = 30;    // room right of the text
inline constexpr int kMsgTextBottom = 60;   // room below the text, the buttons' row in it
inline constexpr int kMsgMaxTextWidth = kMsgMaxWidth - kMsgLabelLeft - kMsgTextRight;
inline constexpr int kMsgButtonWidth = 85;
inline constexpr int kMsgButtonHeight = 25;   // height of the big picture set
inline constexpr int kMsgIconSize = 32;

// Buttons of a set, left to right: 0 OK; 2 Yes, Yes to all, No, No to all,
// Cancel; 3 Yes, No, Cancel; 4 and 5 Yes, No; any other set none.
std::vector<MsgButton> MsgButtonsOfSet(int buttonSet);
// The width the set's buttons need; the form is at least this + 120 wide.
int MsgSetMinimumWidth(int buttonSet);

// measure gives the size of a text as the label shows it (one line per line
// break, no word wrap). A line wider than the box can show is broken (at a
// blank, else after a backslash, else anywhere: WrapLines), so no text is
// cut off at the box's edge; the box grows with the lines, up to maxHeight
// (the screen's), past which the text is clipped. buttonHeight is the height
// the picture buttons took from their set.
FlatMessageLayout LayoutFlatMessage(const std::wstring& text, const TextMeasure& measure, int icon, int buttonSet,
                                    int buttonHeight = kMsgButtonHeight, int maxHeight = kMsgMaxHeight);
// The button Enter presses (the first of the set) and the one Escape
// presses (Cancel, else No, else OK); nothing for a set without buttons.
std::optional<MsgButton> MsgDefaultButton(int buttonSet);
std::optional<MsgButton> MsgEscapeButton(int buttonSet);

// The box's answer: the result of a button of the shown set, else Cancel.
// A box closed without a button (Alt+F4, a close message) therefore answers
// Cancel, never Yes.
int FlatMessageResult(int buttonSet, std::optional<int> pressedResult);

// Input query: the edit's password character is the first character of the
// given text, none (0) when the text is empty.
wchar_t InputQueryPasswordChar(const std::wstring& passwordText);
// Takes the typed text into value only when the query ended with OK.
bool InputQueryAccept(int modalResult, const std::wstring& typed, std::wstring& value);

} // namespace kv::ui
