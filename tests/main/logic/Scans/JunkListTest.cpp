/*
 * Checks the rules for junk-list entries. CheckJunkExtension refuses a blank mask, a mask that
 * matches everything and a mask holding a separator. TJunkMasks silently drops any refused entry
 * and matches names regardless of letter case. The junk table opened through UserLists starts with
 * seeded entries: adding refuses bad masks, and deleting by an exact mask removes every copy of
 * it.
 */
#include <gtest/gtest.h>

#include "logic/Scans/JunkList.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn;

// Spaces are trimmed before the check, so "   " counts as empty and " *.* " matches everything. A
// mask made only of * and ? matches everything. Both ; and , count as separators. A bare "tmp" and
// "*." are accepted.
TEST(JunkList, EditorRefusesEntriesThatAreNoSingleMask) {
    const struct {
        const wchar_t* text;
        TJunkEntryError expected;
    } cases[] = {
        {L"", TJunkEntryError::Empty},
        {L"   ", TJunkEntryError::Empty},
        {L"*", TJunkEntryError::MatchesEverything},
        {L"**", TJunkEntryError::MatchesEverything},
        {L"?", TJunkEntryError::MatchesEverything},
        {L"*?*", TJunkEntryError::MatchesEverything},
        {L" *.* ", TJunkEntryError::MatchesEverything},
        {L"*.tmp;*.bak", TJunkEntryError::HoldsSeparator},
        {L"*.tmp,", TJunkEntryError::HoldsSeparator},
        {L";", TJunkEntryError::HoldsSeparator},
        {L"*.tmp", TJunkEntryError::None},
        {L"~*.*", TJunkEntryError::None},
        {L"tmp", TJunkEntryError::None},
        {L"*.", TJunkEntryError::None},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckJunkExtension(c.text), c.expected) << L"[" << c.text << L"]";
    // Only a refused entry has a non-empty text key.
    EXPECT_EQ(JunkEntryErrorKey(TJunkEntryError::None), L"");
    EXPECT_NE(JunkEntryErrorKey(TJunkEntryError::Empty), L"");
}

TEST(JunkList, MasksSkipRefusedEntriesAndAnEmptyListMatchesNothing) {
    TJunkMasks none;
    EXPECT_TRUE(none.Empty());
    EXPECT_FALSE(none.Matches(L"a.tmp"));
    EXPECT_FALSE(none.Matches(L""));

    // Because every entry here is refused, the masks end up empty and match nothing.
    TJunkMasks onlyBad(std::vector<std::wstring>{L"", L"*", L" *.* "});
    EXPECT_TRUE(onlyBad.Empty());
    EXPECT_FALSE(onlyBad.Matches(L"a.tmp"));

    TJunkMasks masks(std::vector<std::wstring>{L"*.tmp", L"", L"*", L"*.BAK", L"x;y"});
    // Text joins the accepted masks with "; ". "x" is not matched because "x;y" was refused and
    // dropped.
    EXPECT_EQ(masks.Text(), L"*.tmp; *.BAK");
    EXPECT_TRUE(masks.Matches(L"A.TMP"));
    EXPECT_TRUE(masks.Matches(L"b.bak"));
    EXPECT_FALSE(masks.Matches(L"c.doc"));
    EXPECT_FALSE(masks.Matches(L"x"));
}

TEST(JunkList, TableAddRefusesAndDeleteRemovesEveryCopy) {
    kvtest::ScratchDir dir;
    UserLists lists;
    ASSERT_TRUE(lists.Open(dir.mkdir(L"Data"), dir.mkdir(L"Recycled")).lists.opened);
    const size_t seeded = LoadJunkList(lists.JunkFiles).size();
    ASSERT_GT(seeded, 0u);

    TJunkEntryError why = TJunkEntryError::None;
    EXPECT_EQ(AddJunkExtension(lists.JunkFiles, L"*.*", L"all", &why), TJunkAddResult::Refused);
    EXPECT_EQ(why, TJunkEntryError::MatchesEverything);
    EXPECT_EQ(AddJunkExtension(lists.JunkFiles, L"", L"nothing"), TJunkAddResult::Refused);
    EXPECT_EQ(LoadJunkList(lists.JunkFiles).size(), seeded);

    EXPECT_EQ(AddJunkExtension(lists.JunkFiles, L"*.xyz", L"first", &why), TJunkAddResult::Added);
    EXPECT_EQ(why, TJunkEntryError::None);
    // Adding a mask that is already there adds a second entry, with the new description last.
    EXPECT_EQ(AddJunkExtension(lists.JunkFiles, L"*.xyz", L"second"), TJunkAddResult::Added);
    std::vector<TJunkEntry> list = LoadJunkList(lists.JunkFiles);
    ASSERT_EQ(list.size(), seeded + 2);
    EXPECT_EQ(list.back().Extension, L"*.xyz");
    EXPECT_EQ(list.back().Description, L"second");
    EXPECT_TRUE(JunkMasksOf(list).Matches(L"file.XYZ"));

    // Deleting needs the exact letter case. A single delete of *.xyz removes both copies, bringing
    // the list back to its seeded size.
    EXPECT_FALSE(DeleteJunkExtension(lists.JunkFiles, L"*.XYZ"));   // letter case counts
    EXPECT_TRUE(DeleteJunkExtension(lists.JunkFiles, L"*.xyz"));
    EXPECT_EQ(LoadJunkList(lists.JunkFiles).size(), seeded);

    // Emptied by the user: no junk at all.
    for (const TJunkEntry& e : LoadJunkList(lists.JunkFiles)) DeleteJunkExtension(lists.JunkFiles, e.Extension);
    EXPECT_TRUE(JunkMasksOf(LoadJunkList(lists.JunkFiles)).Empty());
}
