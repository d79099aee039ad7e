/*
 * Checks the pure rules of the flat message box. LayoutFlatMessage sizes the form, label, icon and
 * button row from text measured by uitest::FakeMeasure; the expectations show that measurer as 6
 * pixels per character and 13 per line, so every expected number can be traced by hand. The other
 * helpers map a button set to its buttons, its Enter and Escape buttons, their results and names.
 * They also turn a dialog's raw result into the caller's answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "UiTestUtil.h"
#include "ui/FlatMessageBoxLayout.h"

using namespace kv::ui;
using uitest::Box;
using uitest::Sz;

namespace {

// Uses the fake measurer, so sizes do not depend on the fonts of the machine running the test.
FlatMessageLayout Layout(const std::wstring& text, int icon, int set) {
    return LayoutFlatMessage(text, &uitest::FakeMeasure, icon, set);
}

std::vector<long> Lefts(const FlatMessageLayout& l) {
    std::vector<long> out;
    for (const MsgButtonPlace& b : l.buttons) out.push_back(b.bounds.left);
    return out;
}

} // namespace

TEST(FlatMessageBoxLayout, ButtonRowForEverySet) {
    using B = MsgButton;
    struct Case {
        int set;
        long width;
        std::vector<B> buttons;
        std::vector<long> lefts;
    };
    // "Done." is 30 pixels wide: every set's minimum width wins.
    const Case cases[] = {
        {0, 205, {B::Ok}, {60}},
        {1, 205, {}, {}},
        {2, 609, {B::Yes, B::YesToAll, B::No, B::NoToAll, B::Cancel}, {62, 163, 264, 365, 466}},
        {3, 407, {B::Yes, B::No, B::Cancel}, {92, 193, 294}},
        {4, 306, {B::Yes, B::No}, {76, 177}},
        {5, 205, {B::Yes, B::No}, {25, 126}},
        {6, 205, {}, {}},
        {-1, 205, {}, {}},
    };
    // Every set lays out the same one-line text with icon 2. Set 0's single button sits at (205 -
    // 85) / 2 = 60. Sets 1, 6 and -1 get no buttons but keep the 205 width.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        FlatMessageLayout l = Layout(L"Done.", 2, c.set);
        EXPECT_EQ(l.form.cx, c.width);
        std::vector<B> got;
        for (const MsgButtonPlace& b : l.buttons) got.push_back(b.button);
        EXPECT_EQ(got, c.buttons);
        EXPECT_EQ(Lefts(l), c.lefts);
        for (const MsgButtonPlace& b : l.buttons) {
            EXPECT_EQ(b.bounds.top, l.form.cy - 25 - 12);
            EXPECT_EQ(b.bounds.right - b.bounds.left, 85);
        }
    }
}

TEST(FlatMessageBoxLayout, FormFollowsItsText) {
    // 70 characters: 420 pixels, wider than set 4 needs.
    FlatMessageLayout l = Layout(std::wstring(70, L'x'), 1, 4);
    // The width is the 72-pixel text start, 420 pixels of text and 30 more, giving 522. The height
    // is 48 above the text, one 13-pixel line and 60 below, giving 121.
    EXPECT_EQ(Sz(l.form), (std::array<long, 2>{72 + 420 + 30, 48 + 13 + 60}));
    EXPECT_EQ(Box(l.label), (std::array<long, 4>{72, 48, 492, 61}));
    // The pair stays centred in the wider form: (522 - 154) / 2 = 184, and the second starts 101
    // further at 285.
    EXPECT_EQ(Lefts(l), (std::vector<long>{(522 - 154) / 2, (522 - 154) / 2 + 101}));
    EXPECT_EQ(l.buttonTop, 121 - 25 - 12);
}

TEST(FlatMessageBoxLayout, ThreeLinesMakeTheBoxTallerAndKeepTheIconCentred) {
    FlatMessageLayout one = Layout(L"First line", 3, 0);
    // Both "\r\n" and a bare "\n" end a line, so two extra lines add 2 × 13 = 26 pixels: 48 + 39 +
    // 60 = 147.
    FlatMessageLayout three = Layout(L"First line\r\nsecond\nthird", 3, 0);
    EXPECT_EQ(three.form.cy - one.form.cy, 2 * 13);
    EXPECT_EQ(three.form.cy, 48 + 3 * 13 + 60);
    ASSERT_TRUE(three.icon);
    // The 32-pixel icon keeps left 16 and is centred on the form height: (147 - 32) / 2 = 57 down
    // to 89.
    EXPECT_EQ(Box(*three.icon), (std::array<long, 4>{16, (147 - 32) / 2, 48, (147 - 32) / 2 + 32}));
    EXPECT_EQ(three.buttonTop, 147 - 37);
}

TEST(FlatMessageBoxLayout, LongLinesWrapAndTheBoxGrowsToShowThem) {
    // A path without blanks, 150 characters: 900 pixels, more than the 598 the text may take.
    std::wstring path = L"C:\\";
    while (path.size() < 140) path += L"Folder\\";
    path += L"file.txt";
    FlatMessageLayout l = Layout(L"Cannot write:\n" + path, 4, 0);
    std::vector<std::wstring> lines;
    // Splits the laid-out text at each '\n'. When find returns npos, substr takes the rest and the
    // loop ends after pushing that last piece.
    for (size_t start = 0, end = 0; end != std::wstring::npos; start = end + 1) {
        end = l.text.find(L'\n', start);
        lines.push_back(l.text.substr(start, end == std::wstring::npos ? end : end - start));
    }
    ASSERT_GE(lines.size(), 3u);
    std::wstring joined;
    long widest = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        joined += lines[i];
        widest = std::max(widest, uitest::FakeMeasure(lines[i]).cx);
        if (i + 1 < lines.size()) EXPECT_TRUE(lines[i].ends_with(L'\\')) << "breaks after a backslash: " << i;
    }
    EXPECT_EQ(lines[0], L"Cannot write:");
    EXPECT_EQ(joined, path) << "nothing left out";
    EXPECT_LE(widest, 598);
    // The label holds every line; the box is as tall as they are.
    const long n = static_cast<long>(lines.size());
    EXPECT_EQ(Box(l.label), (std::array<long, 4>{72, 48, 72 + widest, 48 + 13 * n}));
    EXPECT_EQ(Sz(l.form), (std::array<long, 2>{72 + widest + 30, 48 + 13 * n + 60}));
}

TEST(FlatMessageBoxLayout, TextTallerThanTheScreenIsClippedAtItsHeight) {
    std::wstring text;
    // Sixty lines of 200 × 6 = 1200 pixels each wrap to a 594-pixel label. The form stops at its
    // default height of 500, with the label ending 60 above that and the buttons at 463.
    for (int i = 0; i < 60; ++i) text += std::wstring(200, L'w') + L"\n";
    FlatMessageLayout l = Layout(text, 4, 2);
    EXPECT_EQ(Sz(l.form), (std::array<long, 2>{72 + 594 + 30, 500}));
    EXPECT_EQ(Box(l.label), (std::array<long, 4>{72, 48, 72 + 594, 500 - 60}));
    EXPECT_EQ(l.buttonTop, 500 - 37);
    EXPECT_EQ(Lefts(l).front(), (696 - 361) / 4);

    // The last argument raises the height limit: with 900 the form takes 900 instead of 500.
    FlatMessageLayout taller = LayoutFlatMessage(text, &uitest::FakeMeasure, 4, 2, 25, 900);
    EXPECT_EQ(taller.form.cy, 900);
}

TEST(FlatMessageBoxLayout, EnterAndEscapeButtonsOfEverySet) {
    using B = MsgButton;
    struct Case {
        int set;
        std::optional<B> enter, escape;
    } cases[] = {
        {0, B::Ok, B::Ok},  {2, B::Yes, B::Cancel}, {3, B::Yes, B::Cancel},
        {4, B::Yes, B::No}, {5, B::Yes, B::No},     {1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MsgDefaultButton(c.set), c.enter) << c.set;
        EXPECT_EQ(MsgEscapeButton(c.set), c.escape) << c.set;
    }
}

TEST(FlatMessageBoxLayout, OnlyIconsOneToFourShow) {
    for (int icon : {0, 5, -1}) EXPECT_FALSE(Layout(L"x", icon, 0).icon) << icon;
    for (int icon = 1; icon <= 4; ++icon) {
        ASSERT_TRUE(Layout(L"x", icon, 0).icon) << icon;
        EXPECT_STREQ(MsgIconImageName(icon), (L"Image" + std::to_wstring(icon)).c_str());
    }
}

TEST(FlatMessageBoxLayout, ButtonsGiveTheirResults) {
    struct Case { MsgButton b; int result; const wchar_t* name; };
    const Case cases[] = {{MsgButton::Yes, 6, L"btnYes"},       {MsgButton::No, 7, L"btnNo"},
                          {MsgButton::Ok, 1, L"btnOk"},         {MsgButton::Cancel, 2, L"btnCancel"},
                          {MsgButton::YesToAll, 10, L"btnYesToAll"}, {MsgButton::NoToAll, 9, L"btnNoToAll"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MsgButtonResult(c.b), c.result);
        EXPECT_STREQ(MsgButtonName(c.b), c.name);
    }
    // Any result that one of a set's own buttons gives passes through unchanged. Sets -1, 1 and 6
    // have no buttons, so the inner loop does nothing for them.
    for (int set = -1; set <= 6; ++set)
        for (MsgButton b : MsgButtonsOfSet(set)) EXPECT_EQ(FlatMessageResult(set, MsgButtonResult(b)), MsgButtonResult(b));
}

TEST(FlatMessageBoxLayout, ClosingWithoutAButtonAnswersCancel) {
    for (int set = -1; set <= 6; ++set) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        EXPECT_EQ(FlatMessageResult(set, std::nullopt), kMrCancel);   // Alt+F4, close message
        EXPECT_EQ(FlatMessageResult(set, kMrNone), kMrCancel);
    }
    // A result that no shown button gives is never passed on.
    EXPECT_EQ(FlatMessageResult(0, kMrYes), kMrCancel);
    EXPECT_EQ(FlatMessageResult(4, kMrYesToAll), kMrCancel);
    // Set 4 shows only Yes and No, so kMrYes passes and kMrYesToAll becomes kMrCancel.
    EXPECT_EQ(FlatMessageResult(4, kMrYes), kMrYes);
}

TEST(FlatMessageBoxLayout, InputQueryRules) {
    EXPECT_EQ(InputQueryPasswordChar(L""), L'\0');
    EXPECT_EQ(InputQueryPasswordChar(L"*#"), L'*');

    std::wstring value = L"650";
    // Only kMrOk accepts, and then value takes the entered text even when it is empty. Any other
    // result leaves value as it was.
    EXPECT_FALSE(InputQueryAccept(kMrCancel, L"1440", value));
    EXPECT_EQ(value, L"650");
    EXPECT_FALSE(InputQueryAccept(kMrNone, L"1440", value));
    EXPECT_EQ(value, L"650");
    EXPECT_TRUE(InputQueryAccept(kMrOk, L"", value));
    EXPECT_EQ(value, L"");
}
