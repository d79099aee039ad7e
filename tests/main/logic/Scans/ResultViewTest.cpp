#include <gtest/gtest.h>

#include <optional>

#include "core/Language.h"
#include "logic/Scans/JunkList.h"
#include "logic/Scans/ResultView.h"
#include "support/TestSupport.h"

using namespace kvn;

// What each tool's findings offer: the wasting label, the size column, the
// group list, and the archive and move actions (junk files and found
// folders none; broken shortcuts no menu items, the buttons as they were).
TEST(ResultView, EachToolOffersItsActions) {
    struct TCase {
        TScanMode mode;
        std::optional<bool> buttons;
        bool menuItems, wasting, groups;
    };
    const TCase cases[] = {
        {TScanMode::JunkFiles, false, false, true, false},
        {TScanMode::LargeFiles, true, true, true, false},
        {TScanMode::OldFiles, true, true, true, false},
        {TScanMode::BrokenLinks, std::nullopt, false, true, false},
        {TScanMode::EmptyFolders, false, false, false, false},
        {TScanMode::DuplicateFiles, true, true, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ToolCode(c.mode));
        const TResultView v = ResultViewFor(c.mode);
        EXPECT_EQ(v.ArchiveButtons, c.buttons);
        EXPECT_EQ(v.ArchiveMenuItems, c.menuItems);
        EXPECT_EQ(v.Wasting, c.wasting);
        EXPECT_EQ(v.DuplicateList, c.groups);
        if (c.mode != TScanMode::EmptyFolders) EXPECT_EQ(v.SizeColumn, 2);
    }
}

TEST(ResultView, RowTexts) {
    TScanResult result;
    TFile& f = result.Files.Make(L"C:\\Data\\", L"a.tmp");
    f.Size = 3ull << 30;
    result.Files.SetTarget(f, L"C:\\gone.exe");
    TResultRow& row = result.AddRow(f);
    const auto texts = ResultRowTexts(row, TScanMode::LargeFiles, [](const std::wstring& p) { return L"T:" + p; });
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], L"a.tmp");
    EXPECT_EQ(texts[1], L"C:\\Data\\");
    EXPECT_NE(texts[2].find(L"Gb"), std::wstring::npos) << texts[2];
    EXPECT_EQ(texts[3], L"T:C:\\Data\\a.tmp");
    EXPECT_EQ(ResultRowTexts(row, TScanMode::BrokenLinks, {}),
              (std::vector<std::wstring>{L"a.tmp", L"C:\\Data\\", L"C:\\gone.exe"}));
}

// Every text the result page and the junk editor ask for is in the shipped language file.
TEST(ResultView, LanguageFileHoldsTheTexts) {
    kv::TLanguage lang;
    lang.LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    for (TScanMode mode : {TScanMode::JunkFiles, TScanMode::BrokenLinks, TScanMode::EmptyFolders,
                           TScanMode::DuplicateFiles}) {
        const TResultView v = ResultViewFor(mode);
        for (auto cols : {v.Columns, v.GroupColumns})
            for (const TResultColumn& c : cols) {
                if (c.Key.empty()) continue;
                if (c.IsMessage) EXPECT_NE(lang.GetMessage(c.Key), c.Key);
                else EXPECT_TRUE(lang.SectionExists(c.Key)) << std::wstring(c.Key);
            }
    }
    for (TJunkEntryError e : {TJunkEntryError::Empty, TJunkEntryError::MatchesEverything,
                              TJunkEntryError::HoldsSeparator}) {
        const std::wstring_view key = JunkEntryErrorKey(e);
        EXPECT_NE(lang.GetMessage(key), key);
    }
    for (const wchar_t* section : {L"labLargeFilesOptionsDescription", L"labOldFilesOptionsDescription"})
        EXPECT_TRUE(lang.SectionExists(section)) << section;
}
