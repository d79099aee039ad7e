#include <gtest/gtest.h>

#include "core/Language.h"
#include "logic/Scans/JunkList.h"
#include "logic/Scans/ResultView.h"
#include "support/TestSupport.h"

using namespace kvn;

TEST(ResultView, EveryScanShowsTheWastingLabelButTheEmptyFolderScan) {
    for (TScanMode mode : {TScanMode::JunkFiles, TScanMode::LargeFiles, TScanMode::OldFiles, TScanMode::BrokenLinks,
                           TScanMode::DuplicateFiles}) {
        const TResultView v = ResultViewFor(mode);
        EXPECT_TRUE(v.Wasting) << ToolCode(mode);
        EXPECT_EQ(v.SizeColumn, 2) << ToolCode(mode);
        EXPECT_EQ(v.DuplicateList, mode == TScanMode::DuplicateFiles);
    }
    const TResultView empty = ResultViewFor(TScanMode::EmptyFolders);
    EXPECT_FALSE(empty.Wasting);
    EXPECT_EQ(empty.ArchiveButtons, false);
    EXPECT_EQ(ResultViewFor(TScanMode::JunkFiles).ArchiveButtons, false);
    EXPECT_EQ(ResultViewFor(TScanMode::LargeFiles).ArchiveButtons, true);
    EXPECT_FALSE(ResultViewFor(TScanMode::BrokenLinks).ArchiveButtons.has_value());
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
