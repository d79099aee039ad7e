#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/AppDir.h"
#include "core/Language.h"
#include "ui/FlatMessageBoxLayout.h"
#include "ui/LocalizeRules.h"
#include "support/TestSupport.h"

using namespace kv::ui;
using kv::TLanguage;

namespace {

const char kFixture[] =
    "[btnScan]\r\n"
    "Caption=Scan|now\r\n"
    "[labTitle]\r\n"
    "Caption=First|second\r\n"
    "[labComment]\r\n"
    "; nothing but a comment\r\n"
    "[labHintOnly]\r\n"
    "Hint=a line, but no Caption\r\n"
    "[Label1]\r\n"
    "Caption=design text from the file\r\n"
    "[labText]\r\n"
    "Caption=status from the file\r\n";

struct Fixture {
    TLanguage lang;
    Fixture() { lang.LoadLanguageText(kFixture); }
};

LocalizeTarget Target(LocalizeKind kind, std::wstring_view name, int tag = 0, std::wstring_view form = L"frmMain") {
    LocalizeTarget t;
    t.kind = kind;
    t.name = name;
    t.tag = tag;
    t.formName = form;
    return t;
}

} // namespace

TEST(LocalizeRules, TagPicksAGlyphFromZeroToTwentyOne) {
    struct Case { int tag; std::optional<int> glyph; };
    const Case cases[] = {{0, 0}, {7, 7}, {21, 21}, {22, std::nullopt}, {-1, std::nullopt}, {1000, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(GlyphIndexForTag(c.tag), c.glyph);
        EXPECT_EQ(DecideLocalize(Target(LocalizeKind::PictureButton, L"btnX", c.tag), nullptr,
                                 LocalizePass::Creation).glyph,
                  c.glyph);
    }
}

TEST(LocalizeRules, PictureButtonTakesCaptionAndHintAndAlwaysRefreshes) {
    Fixture f;
    auto a = DecideLocalize(Target(LocalizeKind::PictureButton, L"btnScan", 5), &f.lang, LocalizePass::Creation);
    EXPECT_EQ(a.caption, L"Scan|now");   // "|" is drawn as it is on a button
    EXPECT_EQ(a.hint, L"Scan|now");
    EXPECT_EQ(a.glyph, 5);
    EXPECT_TRUE(a.refresh);

    // No section: the button's own name.
    EXPECT_EQ(DecideLocalize(Target(LocalizeKind::PictureButton, L"btnMissing"), &f.lang, LocalizePass::Creation)
                  .caption,
              L"btnMissing");

    // The title bar's buttons have no name: never a text.
    auto unnamed = DecideLocalize(Target(LocalizeKind::PictureButton, L"", -1), &f.lang, LocalizePass::FirstShowing);
    EXPECT_FALSE(unnamed.caption);
    EXPECT_FALSE(unnamed.hint);
    EXPECT_FALSE(unnamed.glyph);
    EXPECT_TRUE(unnamed.refresh);

    // A file that could not be read: the name, as with a missing file.
    TLanguage notLoaded;
    auto none = DecideLocalize(Target(LocalizeKind::PictureButton, L"btnScan", 1), &notLoaded, LocalizePass::Creation);
    EXPECT_EQ(none.caption, L"btnScan");
    EXPECT_EQ(none.glyph, 1);
    EXPECT_TRUE(none.refresh);
}

TEST(LocalizeRules, LabelsAndCheckBoxesNeedTheirSection) {
    Fixture f;
    struct Case { LocalizeKind kind; const wchar_t* name; std::optional<std::wstring> caption; };
    const Case cases[] = {
        {LocalizeKind::Label, L"labTitle", L"First\rsecond"},
        {LocalizeKind::FlatCheckBox, L"labTitle", L"First\rsecond"},
        {LocalizeKind::Label, L"labComment", std::nullopt},      // only comments: keeps its design text
        {LocalizeKind::Label, L"labHintOnly", L"labHintOnly"},   // a line but no Caption: its own name
        {LocalizeKind::Label, L"labAbsent", std::nullopt},
        {LocalizeKind::Label, L"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = DecideLocalize(Target(c.kind, c.name), &f.lang, LocalizePass::Creation);
        EXPECT_EQ(a.caption, c.caption);
        EXPECT_FALSE(a.hint);
        EXPECT_FALSE(a.glyph);
        EXPECT_FALSE(a.refresh);
    }
}

TEST(LocalizeRules, RunTimeTextsSurviveTheFirstShowing) {
    Fixture f;
    auto label1 = Target(LocalizeKind::Label, L"Label1", 0, L"frmFlatMessageBox");
    EXPECT_FALSE(DecideLocalize(label1, &f.lang, LocalizePass::FirstShowing).caption);
    EXPECT_EQ(DecideLocalize(label1, &f.lang, LocalizePass::Creation).caption, L"design text from the file");
    EXPECT_FALSE(DecideLocalize(Target(LocalizeKind::Label, L"labText", 0, L"frmPleaseWait"), &f.lang,
                                LocalizePass::FirstShowing)
                     .caption);
    // The same names on other forms are ordinary labels.
    EXPECT_TRUE(DecideLocalize(Target(LocalizeKind::Label, L"Label1", 0, L"frmAbout"), &f.lang,
                               LocalizePass::FirstShowing)
                    .caption);

    EXPECT_TRUE(TextSetAtRunTime(L"frmInputQuery", L"labPrompt"));
    EXPECT_TRUE(TextSetAtRunTime(L"frmProgress", L"labFile"));
    EXPECT_FALSE(TextSetAtRunTime(L"frmProgress", L"labText"));
    // A second instance of a form is named with a suffix.
    EXPECT_TRUE(TextSetAtRunTime(L"frmFlatMessageBox_2", L"Label1"));
    EXPECT_FALSE(TextSetAtRunTime(L"frmFlatMessageBox_", L"Label1"));
    EXPECT_FALSE(TextSetAtRunTime(L"frmFlatMessageBox2", L"Label1"));
}

TEST(LocalizeRules, OtherKinds) {
    Fixture f;
    auto own = DecideLocalize(Target(LocalizeKind::OwnPictureButton, L"btnScan", 3), &f.lang, LocalizePass::Creation);
    EXPECT_TRUE(own.rebaseMiddlePictures);
    EXPECT_FALSE(own.caption);
    EXPECT_FALSE(own.glyph);

    auto panel = Target(LocalizeKind::Windowed, L"Panel1");
    EXPECT_FALSE(DecideLocalize(panel, &f.lang, LocalizePass::Creation).recurse);   // an empty panel is skipped
    panel.hasChildren = true;
    EXPECT_TRUE(DecideLocalize(panel, &f.lang, LocalizePass::Creation).recurse);

    auto other = DecideLocalize(Target(LocalizeKind::Other, L"btnScan"), &f.lang, LocalizePass::Creation);
    EXPECT_FALSE(other.caption || other.recurse || other.refresh || other.glyph);
}

TEST(EnglishLanguageFile, HoldsTheTextsOfTheFormKit) {
    TLanguage lang;
    lang.LoadLanguageFile(AppDir() + L"..\\bin\\Languages\\english.lng");
    ASSERT_TRUE(lang.SectionExists(L"Application"));
    EXPECT_EQ(lang.GetComponentText(L"Application", L"Caption"), L"System Keelhaven 2");
    for (MsgButton b : {MsgButton::Yes, MsgButton::No, MsgButton::Ok, MsgButton::Cancel, MsgButton::YesToAll,
                        MsgButton::NoToAll}) {
        SCOPED_TRACE(MsgButtonName(b));
        EXPECT_TRUE(lang.SectionExists(MsgButtonName(b)));
        EXPECT_NE(lang.GetComponentText(MsgButtonName(b), L"Caption"), MsgButtonName(b));
    }
    EXPECT_NE(lang.GetComponentText(L"btnOK", L"Caption"), L"btnOK");   // the input query's OK
    EXPECT_NE(lang.GetMessage(L"sPleaseWait"), L"sPleaseWait");
    // Texts the program sets itself have no section to overwrite them. (The
    // main window's scan page has a "labPleaseWait" of its own; the wait
    // window sets its label of that name at every showing, after localizing.)
    for (const wchar_t* name : {L"Label1", L"labPrompt", L"labText", L"labFile"})
        EXPECT_FALSE(lang.SectionExists(name)) << name;
}

// A translator copies the shipped file: every line is blank, a comment, a
// section name alone on its line, or a key with its text.
TEST(EnglishLanguageFile, EveryLineIsWellFormed) {
    std::string text = kvtest::ReadFileBytes(AppDir() + L"..\\bin\\Languages\\english.lng");
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool ok = line.empty() || line[0] == ';' ||
                        (line[0] == '[' && line.back() == ']' && line.find(']') == line.size() - 1) ||
                        (line[0] != '[' && line.find('=') != std::string::npos && line.find('=') > 0);
        EXPECT_TRUE(ok) << "line " << number << ": " << line;
    }
    EXPECT_GT(number, 100);
}
