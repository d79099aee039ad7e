// The message box and the input query in real windows (under Xvfb), each
// answered by posted input while its modal run shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "UiTestUtil.h"
#include "core/Language.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/ImageExpandButton.h"
#include "ui/InputQueryForm.h"
#include "ui/Timer.h"

using namespace kv::ui;
using uitest::PostClick;
using uitest::WhenShown;

namespace {

// Before each test, SetUp creates the data module; skin_ is held for the whole of each test.
class FlatDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { CreateDataModule(); }
    uitest::SkinScope skin_;

    // Scans every form the application knows for a TfrmFlatMessageBox. After ShowFlatMessage
    // returns, this must be false if the call destroyed its box.
    static bool AnyBoxLeft() {
        for (TForm* f : Application().Forms())
            if (dynamic_cast<TfrmFlatMessageBox*>(f)) return true;
        return false;
    }

};

// Checks the six buttons in one fixed order and keeps the visible ones. Callers sort the result,
// so that order does not matter.
std::vector<MsgButton> VisibleButtons(const TfrmFlatMessageBox& box) {
    std::vector<MsgButton> shown;
    for (MsgButton b : {MsgButton::Yes, MsgButton::YesToAll, MsgButton::No, MsgButton::NoToAll, MsgButton::Cancel,
                        MsgButton::Ok})
        if (box.Button(b).Visible()) shown.push_back(b);
    return shown;
}

// Reads the text through the edit's window handle, up to 299 characters plus the terminator.
std::wstring EditText(TWinControl& edit) {
    wchar_t buffer[300] = {};
    ::GetWindowTextW(edit.Handle(), buffer, 300);
    return buffer;
}

} // namespace

TEST_F(FlatDialogsTest, EveryButtonOfEverySetAnswersItsResult) {
    // Set 1 is not in this list. For each listed set, every one of its buttons is pressed once,
    // each time in a fresh box.
    for (int set : {0, 2, 3, 4, 5}) {
        const std::vector<MsgButton> expected = MsgButtonsOfSet(set);
        std::vector<MsgButton> ordered = expected;
        for (MsgButton pressed : expected) {
            SCOPED_TRACE(testing::Message() << "set " << set << ", " << MsgButtonName(pressed));
            std::vector<MsgButton> shown;
            std::vector<int> lefts;
            bool namedWhileShown = false;
            // The handler runs while the modal box is shown. It records what is visible and posts
            // a click on one button, and ShowFlatMessage then returns that button's result.
            WhenShown<TfrmFlatMessageBox> answer([&](TfrmFlatMessageBox& box) {
                shown = VisibleButtons(box);
                for (MsgButton b : expected) lefts.push_back(box.Button(b).Left());
                // While a box is shown, the global frmFlatMessageBox points at it; once the call
                // returns, it is null again.
                namedWhileShown = frmFlatMessageBox == &box;
                PostClick(box.Button(pressed));
            });
            EXPECT_EQ(ShowFlatMessage(nullptr, L"Restore", L"Overwrite the file?", 1, set), MsgButtonResult(pressed));
            EXPECT_TRUE(answer.Done());
            std::sort(shown.begin(), shown.end());
            std::sort(ordered.begin(), ordered.end());
            EXPECT_EQ(shown, ordered);
            EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));   // left to right in the set's order
            EXPECT_TRUE(namedWhileShown);
            EXPECT_EQ(frmFlatMessageBox, nullptr);
            EXPECT_FALSE(AnyBoxLeft());   // each call destroys its box
        }
    }
}

TEST_F(FlatDialogsTest, WarningIsANoticeWithTheApplicationTitle) {
    Application().SetTitle(L"System Keelhaven 2");
    std::wstring caption;
    bool exclamation = false;
    WhenShown<TfrmFlatMessageBox> answer([&](TfrmFlatMessageBox& box) {
        caption = box.FormCaption();
        exclamation = box.Get<TImage>(L"Image3").Visible() && !box.Get<TImage>(L"Image1").Visible();
        PostClick(box.Button(MsgButton::Ok));
    });
    EXPECT_EQ(FlatWarning(nullptr, L"The folder cannot be read."), mrOk);
    EXPECT_EQ(caption, L"System Keelhaven 2");
    EXPECT_TRUE(exclamation);
}

// The outer box's handler opens a second box with ShowFlatMessage, whose modal run happens inside
// that handler. A timer answers the inner box, and the outer box is answered only after the inner
// call returns.
TEST_F(FlatDialogsTest, BoxShownWhileAnotherIsUpKeepsBothApart) {
    int innerResult = 0;
    std::wstring outerName, innerName;
    bool outerNamedAgain = false;
    WhenShown<TfrmFlatMessageBox> answer([&](TfrmFlatMessageBox& outer) {
        outerName = outer.Name();
        // A notice from a timer while the question is up, from the same owner.
        TTimer innerAnswer(nullptr);
        innerAnswer.SetInterval(20);
        innerAnswer.OnTimer = [&](TComponent*) {
            TfrmFlatMessageBox* inner = frmFlatMessageBox;
            // Ticks do nothing until the global names a different box that is showing.
            if (!inner || inner == &outer || !inner->Showing()) return;
            innerName = inner->Name();
            innerAnswer.SetEnabled(false);
            PostClick(inner->Button(MsgButton::No));
        };
        innerResult = ShowFlatMessage(nullptr, L"Notice", L"Another question", 3, 4);
        // Once the inner box is gone, the global must point back at the outer box, not be left
        // null.
        outerNamedAgain = frmFlatMessageBox == &outer;
        PostClick(outer.Button(MsgButton::Yes));
    });
    EXPECT_EQ(ShowFlatMessage(nullptr, L"Question", L"Remove 12 files?", 1, 4), mrYes);
    EXPECT_EQ(innerResult, mrNo);
    EXPECT_EQ(outerName, L"frmFlatMessageBox");
    EXPECT_EQ(innerName, L"frmFlatMessageBox_1");   // a second instance takes the suffix "_1"
    EXPECT_TRUE(outerNamedAgain);
    EXPECT_EQ(frmFlatMessageBox, nullptr);
    EXPECT_FALSE(AnyBoxLeft());
}

TEST_F(FlatDialogsTest, ClosingTheBoxWithoutAButtonAnswersCancel) {
    // Each case closes the box by a message rather than a button, and ShowFlatMessage must still
    // return mrCancel.
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    const Case cases[] = {
        {"close message", WM_CLOSE, 0, 0},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(0x20000001)},   // context bit: Alt held
    };
    for (const Case& c : cases) {
        for (int set : {4, 2, 0}) {   // 4 has no Cancel button: still Cancel, never Yes
            SCOPED_TRACE(testing::Message() << c.what << ", set " << set);
            WhenShown<TfrmFlatMessageBox> answer(
                [&](TfrmFlatMessageBox& box) { ::PostMessageW(box.Handle(), c.msg, c.wp, c.lp); });
            EXPECT_EQ(ShowFlatMessage(nullptr, L"Question", L"Delete 3 files?", 1, set), mrCancel);
            EXPECT_TRUE(answer.Done());
        }
    }
}

// The expected layout is computed with LayoutFlatMessage, measuring with the label's font on a
// screen canvas. It is then compared with the bounds the real box ended up with.
TEST_F(FlatDialogsTest, BoxTakesTheSizeOfItsText) {
    struct Case {
        std::wstring text;
        int icon, set;
        bool whole;   // short enough to show whole
    };
    std::wstring path = L"C:\\kvtest";
    for (int i = 0; i < 12; ++i) path += L"\\AFolderWithALongName" + std::to_wstring(i);
    const Case cases[] = {
        {L"Tom & Jerry.doc is in use.\rClose the program that holds it\rand try again.", 2, 4, true},
        {L"short", 9, 0, true},
        {std::wstring(300, L'W'), 4, 2, true},   // wider than the box can grow: broken anywhere
        {L"The file was not combined:\nVolume 2 of 4, '" + path + L"\\movie.001', is damaged.", 4, 0, true},
    };
    for (const Case& c : cases) {
        const std::wstring& text = c.text;
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        FlatMessageLayout expected{};
        std::array<long, 4> form{}, label{}, icon{};
        std::vector<std::array<long, 4>> buttons;
        bool iconShown = false, skinBuilt = false;
        std::wstring shownText;
        SIZE shownSize{};
        WhenShown<TfrmFlatMessageBox> answer([&](TfrmFlatMessageBox& box) {
            auto& l = box.Get<TLabel>(L"Label1");
            TCanvas canvas(ScreenDc());
            canvas.SetFont(l.Font());
            TTextOptions plain;
            plain.accelerators = false;
            // Takes the text, a measuring function, the icon, the set, the OK button's height and
            // the box's maximum height from its constraints, and returns the form size, label,
            // text, optional icon and button bounds.
            expected = LayoutFlatMessage(
                text, [&](const std::wstring& t) { return MeasureText(canvas, t, plain); }, c.icon, c.set,
                box.Button(MsgButton::Ok).Height(), box.Constraints().maxHeight);
            shownSize = MeasureText(canvas, l.Caption(), plain);
            form = {0, 0, box.Width(), box.Height()};
            label = uitest::Box(l.BoundsRect());
            shownText = l.Caption();
            // Icons with no image name are not looked up, so iconShown stays false; the check at
            // the end then expects no icon in the layout.
            const wchar_t* name = MsgIconImageName(c.icon);
            if (name) {
                auto& image = box.Get<TImage>(name);
                iconShown = image.Visible() && !image.Picture().Empty();
                icon = uitest::Box(image.BoundsRect());
            }
            for (MsgButton b : MsgButtonsOfSet(c.set)) buttons.push_back(uitest::Box(box.Button(b).BoundsRect()));
            // The skin counts as built when its size matches the form's size exactly.
            skinBuilt = box.SkinWidth() == box.Width() && box.SkinHeight() == box.Height();
            PostClick(box.Button(MsgButtonsOfSet(c.set).front()));
        });
        ShowFlatMessage(nullptr, L"Notice", text, c.icon, c.set);
        ASSERT_TRUE(answer.Done());
        EXPECT_EQ(form, (std::array<long, 4>{0, 0, expected.form.cx, expected.form.cy}));
        EXPECT_LE(expected.form.cx, 700);
        EXPECT_EQ(label, uitest::Box(expected.label));
        EXPECT_EQ(shownText, expected.text);   // "&" included
        // Nothing of the text is lost: the lines hold it all, and the label
        // holds what it shows, inside the box and above its buttons.
        auto letters = [](std::wstring t) {   // a line broken at a blank loses the blank
            // Drops line breaks and blanks on both sides, so only the letters are compared
            // whatever the wrapping.
            std::erase_if(t, [](wchar_t ch) { return ch == L'\n' || ch == L'\r' || ch == L' '; });
            return t;
        };
        EXPECT_EQ(letters(shownText), letters(text));
        // Every case here is marked whole, so the text must fit the label, the label must fit the
        // form, and the label must end above the first button.
        if (c.whole) {
            EXPECT_LE(shownSize.cx, label[2] - label[0]);
            EXPECT_LE(shownSize.cy, label[3] - label[1]);
            EXPECT_LE(label[2], form[2]);
            ASSERT_FALSE(buttons.empty());
            EXPECT_LE(label[3], buttons.front()[1]);
        }
        EXPECT_EQ(iconShown, expected.icon.has_value());
        if (expected.icon) {
            EXPECT_EQ(icon, uitest::Box(*expected.icon));
        }
        ASSERT_EQ(buttons.size(), expected.buttons.size());
        // Buttons are compared in set order, one to one with the layout's list.
        for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i], uitest::Box(expected.buttons[i].bounds));
        EXPECT_TRUE(skinBuilt);
    }
}

TEST_F(FlatDialogsTest, FirstShowingLocalizesTheButtonsButNotTheTexts) {
    // The loaded sections name both dialogs' text labels and their buttons. Only the button
    // captions are expected to change; the label and prompt keep the text passed in the call.
    kv::CurrentLanguage().LoadLanguageText("[Label1]\r\nCaption=text of the file\r\n"
                                           "[labPrompt]\r\nCaption=prompt of the file\r\n"
                                           "[btnYes]\r\nCaption=Go ahead\r\n"
                                           "[btnOK]\r\nCaption=Take it\r\n");

    std::wstring text, yes;
    WhenShown<TfrmFlatMessageBox> answerBox([&](TfrmFlatMessageBox& box) {
        text = box.Get<TLabel>(L"Label1").Caption();
        yes = box.Button(MsgButton::Yes).Caption();
        PostClick(box.Button(MsgButton::No));
    });
    EXPECT_EQ(ShowFlatMessage(nullptr, L"Question", L"Empty the recycle bin?", 1, 4), mrNo);
    EXPECT_EQ(text, L"Empty the recycle bin?");
    EXPECT_EQ(yes, L"Go ahead");

    std::wstring prompt, ok;
    WhenShown<TfrmInputQuery> answerQuery([&](TfrmInputQuery& q) {
        prompt = q.Get<TLabel>(L"labPrompt").Caption();
        ok = q.Get<TFlatButton>(L"btnOK").Caption();
        PostClick(q.Get<TWinControl>(L"btnCancel"));
    });
    std::wstring value = L"1440";
    // Answered by Cancel, so FlatInputQuery returns false.
    EXPECT_FALSE(FlatInputQuery(L"Split", L"Size of each part (KB):", value, 255, L""));
    EXPECT_EQ(prompt, L"Size of each part (KB):");
    EXPECT_EQ(ok, L"Take it");
}

// ---- input query --------------------------------------------------------------------

TEST_F(FlatDialogsTest, InputQueryConfirmsOrCancels) {
    // OK and Enter confirm; Cancel, Escape and the close message do not.
    enum class End { OkButton, Enter, CancelButton, Escape, Close };
    struct Case {
        const char* what;
        const wchar_t* typed;   // after selecting the whole text; "\b" erases it
        End end;
        bool confirmed;
        const wchar_t* value;   // afterwards
    };
    const Case cases[] = {
        {"OK button", L"700", End::OkButton, true, L"700"},
        {"Enter", L"1440", End::Enter, true, L"1440"},
        {"empty, OK", L"\b", End::OkButton, true, L""},
        {"Cancel button", L"700", End::CancelButton, false, L"650"},
        {"Escape", L"700", End::Escape, false, L"650"},
        {"close message", L"700", End::Close, false, L"650"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at 650. Only a confirmed ending writes the typed text back; the others leave 650.
        std::wstring value = L"650";
        std::wstring caption, prompt, before;
        WhenShown<TfrmInputQuery> answer([&](TfrmInputQuery& q) {
            caption = q.FormCaption();
            prompt = q.Get<TLabel>(L"labPrompt").Caption();
            auto& edit = q.Get<TMaskEdit>(L"edSession");
            before = EditText(edit);
            HWND h = edit.Handle();
            ::PostMessageW(h, EM_SETSEL, 0, -1);
            // Posted messages are handled in order, so the selection comes first, then the
            // characters, then the ending.
            for (const wchar_t* p = c.typed; *p; ++p) ::PostMessageW(h, WM_CHAR, *p, 1);
            switch (c.end) {
            case End::OkButton: PostClick(q.Get<TWinControl>(L"btnOK")); break;
            case End::CancelButton: PostClick(q.Get<TWinControl>(L"btnCancel")); break;
            case End::Enter: ::PostMessageW(h, WM_KEYDOWN, VK_RETURN, 1); break;
            case End::Escape: ::PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 1); break;
            case End::Close: ::PostMessageW(q.Handle(), WM_CLOSE, 0, 0); break;
            }
        });
        EXPECT_EQ(FlatInputQuery(L"Split", L"Size of each part (KB):", value, 255, L""), c.confirmed);
        ASSERT_TRUE(answer.Done());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(caption, L"Split");
        EXPECT_EQ(prompt, L"Size of each part (KB):");   // not replaced at the first showing
        EXPECT_EQ(before, L"650");
    }
}

TEST_F(FlatDialogsTest, InputQueryMasksWithThePasswordCharacterAndKeepsTheLimit) {
    struct Case {
        const wchar_t* passwordText;
        wchar_t shown;
    };
    // With "*#", the expected mask is the first character '*'. With an empty text, the expected
    // password character is 0, meaning no masking.
    for (const Case& c : {Case{L"*#", L'*'}, Case{L"", 0}}) {
        std::wstring value;
        // Starts at 1, so a handler that never ran cannot pass for the expected 0 of the second
        // case.
        wchar_t passwordChar = 1;
        LRESULT limit = 0;
        WhenShown<TfrmInputQuery> answer([&](TfrmInputQuery& q) {
            auto& edit = q.Get<TMaskEdit>(L"edSession");
            HWND h = edit.Handle();
            passwordChar = static_cast<wchar_t>(::SendMessageW(h, EM_GETPASSWORDCHAR, 0, 0));
            limit = ::SendMessageW(h, EM_GETLIMITTEXT, 0, 0);
            for (wchar_t ch : std::wstring(L"s3cr3t!")) ::PostMessageW(h, WM_CHAR, ch, 1);
            PostClick(q.Get<TWinControl>(L"btnOK"));
        });
        EXPECT_TRUE(FlatInputQuery(L"FTP", L"Password:", value, 5, c.passwordText));
        ASSERT_TRUE(answer.Done());
        EXPECT_EQ(passwordChar, c.shown);
        EXPECT_EQ(limit, 5);
        // Seven characters are typed, but the limit of 5 keeps only "s3cr3".
        EXPECT_EQ(value, L"s3cr3");   // the typed text, cut at the limit
    }
}

TEST_F(FlatDialogsTest, LongerTextMakesATallerBox) {
    std::wstring path = L"C:\\kvtest";
    int heights[2] = {};
    // The path grows across both passes. The second adds 40 backslashes, "Letters" and 30 folders
    // to the first path, so its message is far longer.
    for (int longer = 0; longer < 2; ++longer) {
        path += std::wstring(longer ? 40 : 1, L'\\') + L"Letters";
        for (int i = 0; i < (longer ? 30 : 0); ++i) path += L"\\Folder" + std::to_wstring(i);
        WhenShown<TfrmFlatMessageBox> answer([&](TfrmFlatMessageBox& box) {
            heights[longer] = box.Height();
            PostClick(box.Button(MsgButton::Ok));
        });
        FlatWarning(nullptr, L"The file was combined:\n" + path);
        ASSERT_TRUE(answer.Done());
    }
    EXPECT_GT(heights[1], heights[0]);
}

// Enter presses the focused button (the first at the start), Escape Cancel,
// else No, else OK; Tab and the arrows move along the row.
TEST_F(FlatDialogsTest, QuestionsAnswerTheKeyboard) {
    struct Case {
        const char* what;
        int set;
        std::vector<WORD> keys;
        int result;
    };
    const Case cases[] = {
        {"Enter", 4, {VK_RETURN}, mrYes},
        {"Escape", 4, {VK_ESCAPE}, mrNo},
        {"Tab, Enter", 4, {VK_TAB, VK_RETURN}, mrNo},
        {"Right, Enter", 4, {VK_RIGHT, VK_RETURN}, mrNo},
        {"Right, Left, Enter", 4, {VK_RIGHT, VK_LEFT, VK_RETURN}, mrYes},
        {"Tab twice, Enter", 2, {VK_TAB, VK_TAB, VK_RETURN}, mrNo},
        {"Left from the first, Enter", 2, {VK_LEFT, VK_RETURN}, mrCancel},
        {"Down, Enter", 3, {VK_DOWN, VK_RETURN}, mrNo},
        {"Escape with Cancel", 2, {VK_ESCAPE}, mrCancel},
        {"notice, Enter", 0, {VK_RETURN}, mrOk},
        {"notice, Escape", 0, {VK_ESCAPE}, mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool firstFocused = false;
        size_t next = 0;
        int ticks = 0;
        TfrmFlatMessageBox* shown = nullptr;
        // The timer starts disabled and is enabled only by the shown handler after shown is set,
        // so a tick never reads a null box.
        TTimer keys(nullptr);
        keys.SetEnabled(false);
        keys.SetInterval(30);
        // One key a tick, to the control that has the focus by then, once the
        // box has it (it comes when the box is activated). A box that never
        // gets it is closed: Cancel, and the test says why. Other tests' windows
        // on the same display may hold or take the activation meanwhile: the
        // box asks for it again, and its form gives the focus to its control.
        keys.OnTimer = [&](TComponent*) {
            HWND focus = ::GetFocus();
            if (!focus || !::IsChild(shown->Handle(), focus)) {
                // After 150 ticks of 30 ms with no focus in the box (about 4.5 s), it is closed:
                // the result is mrCancel and the checks below fail.
                if (++ticks > 150) ::PostMessageW(shown->Handle(), WM_CLOSE, 0, 0);
                ::SetForegroundWindow(shown->Handle());
                return;
            }
            // On the first tick with the focus inside the box, this records whether the focus is
            // on the set's first button.
            if (next == 0) firstFocused = focus == shown->Button(MsgButtonsOfSet(c.set).front()).Handle();
            // Once every key is sent, ticks do nothing; the last key is expected to end the modal
            // run.
            if (next == c.keys.size()) return;
            ::PostMessageW(focus, WM_KEYDOWN, c.keys[next], 1);
            ::PostMessageW(focus, WM_KEYUP, c.keys[next], 0xC0000001);
            // One key a tick, so each one goes to the control the previous key moved the focus to.
            ++next;
        };
        WhenShown<TfrmFlatMessageBox> answer([&](TfrmFlatMessageBox& box) {
            shown = &box;
            keys.SetEnabled(true);
        });
        EXPECT_EQ(ShowFlatMessage(nullptr, L"Question", L"Delete 3 files?", 1, c.set), c.result);
        EXPECT_TRUE(firstFocused) << "the first button has the focus";
        // Fails if the box closed before all keys were sent.
        EXPECT_EQ(next, c.keys.size());
    }
}
