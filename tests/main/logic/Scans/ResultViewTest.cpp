#include <gtest/gtest.h>

#include <optional>

#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Scans/JunkList.h"
#include "logic/Scans/ResultView.h"
#include "support/TestSupport.h"

using namespace kvn;

// What each tool's findings offer: the wasting label, the column sorted by
// the files' sizes (none where no column shows a size: a broken shortcut's
// third column is its target), the group list, and the archive and move
// actions (junk files and found folders none; broken shortcuts no menu
// items, the buttons as they were).
TEST(ResultView, EachToolOffersItsActions) {
    struct TCase {
        TScanMode mode;
        std::optional<bool> buttons;
        bool menuItems, wasting, groups;
        int sizeColumn;
    };
    const TCase cases[] = {
        {TScanMode::JunkFiles, false, false, true, false, 2},
        {TScanMode::LargeFiles, true, true, true, false, 2},
        {TScanMode::OldFiles, true, true, true, false, 2},
        {TScanMode::BrokenLinks, std::nullopt, false, true, false, -1},
        {TScanMode::EmptyFolders, false, false, false, false, -1},
        {TScanMode::DuplicateFiles, true, true, true, true, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ToolCode(c.mode));
        const TResultView v = ResultViewFor(c.mode);
        EXPECT_EQ(v.ArchiveButtons, c.buttons);
        EXPECT_EQ(v.ArchiveMenuItems, c.menuItems);
        EXPECT_EQ(v.Wasting, c.wasting);
        EXPECT_EQ(v.DuplicateList, c.groups);
        EXPECT_EQ(v.SizeColumn, c.sizeColumn);
    }
}

TEST(ResultView, CellTexts) {
    TScanResult result;
    TFile& f = result.Files.Make(L"C:\\Data\\", L"a.tmp");
    f.Size = 3ull << 30;
    result.Files.SetTarget(f, L"C:\\gone.exe");
    TFile& folder = result.Files.Make(L"C:\\Empty", L"");
    auto texts = [](const TFile& file, TScanMode mode, int columns) {
        std::vector<std::wstring> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(ResultCellText(file, mode, c, [](const TFile& x) { return L"T:" + x.FullPath(); }));
        return row;
    };
    const auto large = texts(f, TScanMode::LargeFiles, 5);
    EXPECT_EQ(large[0], L"a.tmp");
    EXPECT_EQ(large[1], L"C:\\Data\\");
    EXPECT_NE(large[2].find(L"Gb"), std::wstring::npos) << large[2];
    EXPECT_EQ(large[3], L"T:C:\\Data\\a.tmp");
    EXPECT_EQ(texts(f, TScanMode::BrokenLinks, 3),
              (std::vector<std::wstring>{L"a.tmp", L"C:\\Data\\", L"C:\\gone.exe"}));
    EXPECT_EQ(texts(folder, TScanMode::EmptyFolders, 2), (std::vector<std::wstring>{L"C:\\Empty", L""}));
}

// Samples stand for every size text of their unit: its most digits, its
// decimals, every digit the widest one.
TEST(ResultView, SizeSamplesCoverEverySizeTextOfTheirUnit) {
    TScanResult result;
    for (uint64_t size : {999ull, 5ull, 12635341ull, 2097152ull, 3ull << 30}) {
        TFile& f = result.Files.Make(L"C:\\Data\\", L"a.tmp");
        f.Size = size;
        result.AddRow(f);
    }
    const std::vector<std::wstring> samples = SizeColumnSamples(result.Rows, L'8');
    ASSERT_EQ(samples.size(), 3u);   // bytes, Mb, Gb
    const std::wstring widest[] = {kv::FormatFileSize(999), kv::FormatFileSize(12635341),
                                   kv::FormatFileSize((3ull << 30) + (1ull << 29))};
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].size(), widest[i].size()) << kv::WideToUtf8(samples[i]);
        EXPECT_EQ(samples[i].find_first_of(L"012345679"), std::wstring::npos) << kv::WideToUtf8(samples[i]);
    }
    EXPECT_NE(samples[1].find(L"Mb"), std::wstring::npos);
    EXPECT_TRUE(SizeColumnSamples({}, L'8').empty());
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
