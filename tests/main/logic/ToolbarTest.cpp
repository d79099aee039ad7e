/*
 * Checks the toolbar help data and the links built from it. Every entry of kHelpButtons must have
 * a unique name, a topic that is either empty or starts with "::/", and a hint. A name is looked
 * up to its topic and page, and names missing from the table give null. Help and support paths are
 * built by appending to the program folder, a topic is joined straight after the help file path,
 * and the mail link picks its body by family and is capped at kMailLinkMaxChars.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Language.h"
#include "logic/Toolbar.h"

using namespace kvn;

TEST(Toolbar, HelpTopicButtons) {
    std::set<std::wstring_view> names;
    for (const THelpButton& b : kHelpButtons) {
        EXPECT_TRUE(names.insert(b.name).second) << std::wstring(b.name);
        // An empty topic opens the help file itself: HelpFileArgument then returns the bare path.
        EXPECT_TRUE(b.topic.empty() || b.topic.starts_with(L"::/")) << std::wstring(b.name);
        EXPECT_FALSE(b.hint.empty()) << std::wstring(b.name);
    }
    struct Case {
        std::wstring_view button, topic;
        TPage page;
    };
    const Case cases[] = {
        {L"RoundedFlatSpeedButton1", L"::/Clean_My_Computer.htm", TPage::MainForm},
        {L"RoundedFlatSpeedButton4", L"", TPage::MainForm},
        {L"RoundedFlatSpeedButton5", L"", TPage::MainForm},
        {L"RoundedFlatSpeedButton6", L"::/Functions/Clean_My_Computer.htm", TPage::CleanMyComputer},
        {L"RoundedFlatSpeedButton49", L"::/Functions/Duplicate_Files.htm", TPage::AdvancedFeatures},
        {L"RoundedFlatSpeedButton19", L"::/Functions/Internet_Privacy.htm", TPage::InternetPrivacy},
        {L"RoundedFlatSpeedButton22", L"::/Backup_Your_Data.htm", TPage::BackupRestore},
        {L"RoundedFlatSpeedButton28", L"::/System_Tweak.htm", TPage::SystemConfiguration},
        {L"RoundedFlatSpeedButton30", L"::/Remove_Uninstalled_Programs.htm", TPage::SystemConfiguration},
    };
    for (const Case& c : cases) {
        const THelpButton* b = HelpButtonByName(c.button);
        ASSERT_NE(b, nullptr) << std::wstring(c.button);
        EXPECT_EQ(b->topic, c.topic);
        EXPECT_EQ(b->page, c.page);
    }
    // The leading blank of the hint is kept.
    EXPECT_EQ(HelpButtonByName(L"RoundedFlatSpeedButton11")->hint.substr(0, 11), L" Temporary ");
    EXPECT_EQ(HelpButtonByName(L"RoundedFlatSpeedButton14"), nullptr);   // no handler
    EXPECT_EQ(HelpButtonByName(L"RoundedFlatSpeedButton29"), nullptr);

    // The folder passed in ends with a backslash, and the file name is simply appended to it.
    const std::wstring help = HelpFilePath(L"C:\\Prog\\");
    EXPECT_EQ(help, L"C:\\Prog\\Help.chm");
    EXPECT_EQ(HelpFileArgument(help, L""), help);
    EXPECT_EQ(HelpFileArgument(help, L"::/System_Tweak.htm"), L"C:\\Prog\\Help.chm::/System_Tweak.htm");
    EXPECT_EQ(SupportPagePath(L"C:\\Prog\\"), L"C:\\Prog\\feedback.htm");
}

TEST(Toolbar, TellAFriendLinkKeepsTextsAsTheyAre) {
    kv::TLanguage language;
    language.LoadLanguageText("[Messages]\r\n"
                              "S_frmMain_TellAFriend_Subject=Try this & see 100%\r\n"
                              "S_frmMain_TellAFriend_Body95=Old body\r\n"
                              "S_frmMain_TellAFriend_BodyNT=Hi there,%0D%0Asee it\r\n");
    // Families 1 and 2 take the Body95 text and the others take BodyNT; "&", "%" and "%0D%0A" are
    // kept as written, not encoded.
    for (int family : {1, 2})
        EXPECT_EQ(TellAFriendLink(language, family), L"mailto:?subject=Try this & see 100%&body=Old body");
    for (int family : {0, 3, 4})
        EXPECT_EQ(TellAFriendLink(language, family),
                  L"mailto:?subject=Try this & see 100%&body=Hi there,%0D%0Asee it");

    std::wstring longLink = BuildMailLink(L"s", std::wstring(5000, L'x'));
    EXPECT_EQ(longLink.size(), kMailLinkMaxChars);
    EXPECT_EQ(longLink.substr(0, 24), L"mailto:?subject=s&body=x");
    // The 22 prefix characters plus 4005 'y' make 4027, so the limit falls inside the emoji's
    // surrogate pair, and the high half is dropped rather than left alone.
    std::wstring cut = BuildMailLink(L"", std::wstring(4005, L'y') + L"\U0001F600");
    EXPECT_EQ(cut.size(), kMailLinkMaxChars - 1);   // no half character at the end
}
