/*
 * Tests RemoveTickedRows and RunTickedRows. These walk the ticked rows of a TFindingRows list, act
 * on each one, report each result and the progress, delete the rows that succeeded and leave the
 * failing rows ticked. VectorRows backs the rows with a vector. TickedRun uses the recovery store
 * fixture, so a move aside has a store to land in. The tests cover a failure in the middle, a stop
 * after the first row, a shred cut short by a stop, and an action that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../Recovery/StoreFixture.h"
#include "logic/Results/TickedRun.h"

using namespace kvn::results;

namespace {

struct Row {
    std::wstring path;
    bool ticked;
};

class VectorRows : public TFindingRows {
public:
    explicit VectorRows(std::vector<Row> rows) : rows(std::move(rows)) {}
    size_t Count() const override { return rows.size(); }
    bool IsTicked(size_t i) const override { return rows[i].ticked; }
    void Delete(size_t i) override { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i)); }
    std::wstring Path(size_t i) const override { return rows[i].path; }
    std::vector<Row> rows;
};

struct TickedRun : kvtest::StoreFixture {};

} // namespace

TEST_F(TickedRun, TheSecondOfThreeFailsAndStaysTicked) {
    const std::wstring one = dir.write(L"one.tmp", "1111"), three = dir.write(L"three.tmp", "333");
    const std::wstring two = dir.write(L"two\\keeps.txt", "the folder is not empty");
    const std::wstring unticked = dir.write(L"unticked.tmp", "u");
    // The unticked row is skipped, so three rows are acted on. The folder "two" is not empty, so
    // deleting it fails.
    VectorRows rows({{one, true}, {unticked, false}, {dir / L"two", true}, {three, true}});

    std::vector<int> percents;
    std::vector<std::int64_t> counted;
    // The context has the fixture's store but no shred function, which Delete does not use.
    const TRunSummary summary = RemoveTickedRows(
        rows, TRemoveContext{store.get(), {}}, TRemoveAction::Delete,
        [&](size_t, const TRemoveResult& r) { counted.push_back(r.Bytes); },
        [&](const TRunProgress& p) { percents.push_back(p.Percent); });

    // Progress is reported before each of the three rows as i * 100 / 3: 0, 33 and 66. The result
    // callback sees 4 bytes, then 0 for the failed folder, then 3.
    EXPECT_EQ(percents, (std::vector<int>{0, 33, 66}));
    EXPECT_EQ(counted, (std::vector<std::int64_t>{4, 0, 3}));
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].path, unticked);
    EXPECT_FALSE(rows.rows[0].ticked);
    EXPECT_EQ(rows.rows[1].path, dir / L"two");
    EXPECT_TRUE(rows.rows[1].ticked);
    EXPECT_FALSE(kvtest::PathExists(one));
    EXPECT_FALSE(kvtest::PathExists(three));
    EXPECT_TRUE(kvtest::PathExists(two));
    EXPECT_EQ(summary.Total, 3u);
    EXPECT_EQ(summary.Done, 3u);
    EXPECT_EQ(summary.Deleted, 2u);
    EXPECT_FALSE(summary.Stopped);
}

TEST_F(TickedRun, StopEndsTheRunAfterTheCurrentFile) {
    const std::wstring a = dir.write(L"a.tmp", "a"), b = dir.write(L"b.tmp", "b");
    VectorRows rows({{a, true}, {b, true}});
    // The stop callback returns false on its first call. That ends the run after a.tmp is moved
    // aside, so its row goes and b.tmp's row and file stay.
    const TRunSummary summary = RemoveTickedRows(rows, TRemoveContext{store.get(), {}}, TRemoveAction::MoveAside,
                                                 {}, {}, [] { return false; });
    EXPECT_TRUE(summary.Stopped);
    EXPECT_EQ(summary.Done, 1u);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].path, b);
    EXPECT_TRUE(kvtest::PathExists(b));
    // The finished move is confirmed: the next start lists it as it is.
    Restart();
    EXPECT_EQ(store->Reconcile().Confirmed, 0);
    ASSERT_EQ(store->Files().size(), 1u);
}

// A shred cut part way by a stop: its row stays ticked and counts for
// nothing, the rows after it are not reached, and the run ends as stopped
// naming the file, also when it was the last ticked row.
TEST_F(TickedRun, AShredCutByAStopEndsTheRunAndNamesTheFile) {
    for (const size_t cutRow : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE(cutRow);
        const std::vector<std::wstring> paths = {dir.write(L"a.tmp", "aa"), dir.write(L"b.iso", "bbbb"),
                                                 dir.write(L"c.tmp", "cc")};
        VectorRows rows({{paths[0], true}, {paths[1], true}, {paths[2], true}});
        const std::wstring cut = paths[cutRow];
        TRemoveContext context;
        // Shreds every file but `cut`, for which it returns Stopped with ERROR_CANCELLED.
        context.Shred = [&](const std::wstring& path) {
            if (path == cut) return TShredOutcome{TShredOutcome::TStatus::Stopped, ERROR_CANCELLED};
            ::DeleteFileW(path.c_str());
            return TShredOutcome{TShredOutcome::TStatus::Removed};
        };
        std::vector<TRemoveOutcome> outcomes;
        std::int64_t counted = 0;
        const TRemoveSummary summary =
            RemoveTickedRows(rows, context, TRemoveAction::Shred, [&](size_t, const TRemoveResult& r) {
                outcomes.push_back(r.Outcome);
                counted += r.Items + r.Bytes;
            });
        EXPECT_TRUE(summary.Stopped);
        EXPECT_EQ(summary.Cut, cut);
        EXPECT_EQ(summary.Done, cutRow + 1);
        EXPECT_EQ(summary.Deleted, cutRow);
        ASSERT_FALSE(outcomes.empty());
        EXPECT_EQ(outcomes.back(), TRemoveOutcome::ShredStopped);
        // Each finished shred adds its items plus its bytes, and the cut one adds nothing. With
        // the cut at row 1 that is 1 + 2 = 3. With the cut at row 2 it is 1 + 2 + 1 + 4 = 8.
        EXPECT_EQ(counted, cutRow == 1 ? 1 + 2 : 1 + 2 + 1 + 4);
        ASSERT_EQ(rows.rows.size(), 3 - cutRow);
        for (const Row& row : rows.rows) {
            EXPECT_TRUE(row.ticked);
            EXPECT_TRUE(kvtest::PathExists(row.path));
        }
        EXPECT_EQ(rows.rows[0].path, cut);
        // Removes whatever files are left, so the next pass writes the three files fresh.
        for (const std::wstring& path : paths) ::DeleteFileW(path.c_str());
    }
}

TEST(TickedRows, AnErrorInOneRowKeepsItAndTheRunGoesOn) {
    VectorRows rows({{L"a", true}, {L"b", true}, {L"c", true}});
    // The action throws for "b" and succeeds for the others. The run goes on past the throw, keeps
    // b's row and still counts all three rows as done.
    const TRunSummary summary = RunTickedRows(rows, [&](size_t i) {
        if (rows.rows[i].path == L"b") throw std::runtime_error("broken row");
        return true;
    });
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].path, L"b");
    EXPECT_EQ(summary.Done, 3u);
}
