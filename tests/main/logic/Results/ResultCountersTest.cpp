/*
 * Tests the counters shown over the result list. ScannedDisksTotal sums the sizes of the distinct
 * disk roots among the scanned paths. CountResults turns counter rows into a found count, wasted
 * bytes and four bars, laid out by scan mode. FoundText writes the count line, using the words of
 * the loaded English language file.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/Language.h"
#include "logic/Results/ResultCounters.h"
#include "support/TestSupport.h"

using namespace kvn::results;

TEST(ResultCounters, DisksAreCountedOnceAndThoseThatDoNotAnswerAreSkipped) {
    std::map<std::wstring, std::int64_t> sizes = {{L"C:\\", 1000}, {L"D:\\", 500}, {L"E:\\", -1}};
    std::vector<std::wstring> asked;
    // Logs each root asked for. A size of -1 stands for a disk that does not answer.
    const TDiskSizeFunction size = [&](const std::wstring& root) {
        asked.push_back(root);
        auto it = sizes.find(root);
        return it == sizes.end() ? std::int64_t{-1} : it->second;
    };
    EXPECT_EQ(ScannedDisksTotal({L"C:\\", L"C:\\Temp", L"D:\\x", L"E:\\", L"\\\\server\\share", L""}, size), 1500);
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"C:\\", L"D:\\", L"E:\\"}));
    EXPECT_EQ(ScannedDisksTotal({L"E:\\"}, size), 0);
    EXPECT_EQ(ScannedDisksTotal({L"\\\\server\\share"}, size), 0);
}

TEST(ResultCounters, HiddenRowsLeaveTheCountersButNotTheBars) {
    const TCounterRow rows[] = {
        {false, true, 100, 0}, {true, true, 50, 1}, {false, true, 8, 2}, {false, false, 0, 0}, {false, true, 1, 1},
    };
    // Wasting is 100 + 8 + 1 = 109: the 50 of the row whose first flag is set is left out. The
    // bars still use it, so bar 0 stands at 100 + 50 + 8 + 1 = 159 against the 10000 passed in.
    // The last field picks the bar: rows with 0 give bar 1 100, rows with 1 give bar 2 50 + 1 =
    // 51, and rows with 2 give bar 3 8. Bars 1 to 3 all take 159 as their maximum.
    const TResultCounters four = CountResults(rows, 3, 10000);
    EXPECT_EQ(four.Found, 4u);
    EXPECT_EQ(four.Wasting, 109u);
    EXPECT_FALSE(four.OneBar);
    EXPECT_EQ(four.Bars[0].Max, 10000);
    EXPECT_EQ(four.Bars[0].Position, 159);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(four.Bars[i].Max, 159);
    EXPECT_EQ(four.Bars[1].Position, 100);
    EXPECT_EQ(four.Bars[2].Position, 51);
    EXPECT_EQ(four.Bars[3].Position, 8);
    for (const TBar& bar : four.Bars) EXPECT_TRUE(bar.Visible);

    // Junk files and broken shortcuts: one bar, the findings against the drives.
    for (int mode : {1, 4}) {
        const TResultCounters one = CountResults(rows, mode, 10000);
        EXPECT_TRUE(one.OneBar);
        EXPECT_FALSE(one.Bars[0].Visible);
        EXPECT_TRUE(one.Bars[1].Visible);
        EXPECT_FALSE(one.Bars[2].Visible);
        EXPECT_FALSE(one.Bars[3].Visible);
        EXPECT_EQ(one.Bars[1].Max, 10000);
        EXPECT_EQ(one.Bars[1].Position, 159);
    }
}

// The count line says when a filter hides findings, and how many, in the
// singular for one.
TEST(ResultCounters, TheCountLineTellsWhatTheFilterHides) {
    // FoundText takes its words from this language file, so the expected strings below depend on
    // it.
    kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    const struct {
        std::uint64_t shown, hidden;
        const wchar_t* text;
    } cases[] = {
        {12, 0, L"12"},
        {0, 0, L"0"},
        {0, 1, L"0 (filter: 1 finding hidden)"},
        {0, 40000, L"0 (filter: 40000 findings hidden)"},
        {3, 2, L"3 (filter: 2 findings hidden)"},
    };
    for (const auto& c : cases) EXPECT_EQ(FoundText(c.shown, c.hidden), c.text) << c.shown << " " << c.hidden;
}
