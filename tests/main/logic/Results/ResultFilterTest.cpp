/*
 * Tests TResultFilter, which decides from TFilterCriteria whether a finding is hidden by write
 * time, size, safety level or name masks. It also tests ApplyFilter and ClearFilter, which mark
 * the rows of a TFilterRows list hidden and unticked. RemoveTickedRows then walks the same list as
 * TFindingRows, so only shown, ticked rows are acted on. Small helpers build criteria with one
 * test switched on, a table drives the Hides checks, and the last test stops ApplyFilter at each
 * progress callback to check that no row changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Strings.h"
#include "logic/Results/ResultFilter.h"
#include "logic/Results/TickedRun.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::results;
using kv::EncodeDateTime;

namespace {

const kv::TDateTime kFeb1 = EncodeDateTime(2024, 2, 1), kMar1 = EncodeDateTime(2024, 3, 1);
const kv::TDateTime kJan15 = EncodeDateTime(2024, 1, 15), kFeb15 = EncodeDateTime(2024, 2, 15),
                    kMar15 = EncodeDateTime(2024, 3, 15);

struct TFinding {
    const wchar_t* name;
    uint64_t size;
    TSafety safety;
    kv::TDateTime written;
};

struct TFilterCase {
    const char* what;
    TFilterCriteria criteria;
    TFinding finding;
    bool hidden;
};

// Each helper switches on one criterion and leaves every other field at its default.
TFilterCriteria Before(kv::TDateTime d) {
    TFilterCriteria c;
    c.WrittenBefore = true;
    c.Before = d;
    return c;
}
TFilterCriteria After(kv::TDateTime d) {
    TFilterCriteria c;
    c.WrittenAfter = true;
    c.After = d;
    return c;
}
// Sets both bounds. The table shows that when after < before, only times strictly between the
// bounds stay. When the bounds are swapped, times outside stay, and times between or on either
// bound are hidden.
TFilterCriteria Both(kv::TDateTime before, kv::TDateTime after) {
    TFilterCriteria c = Before(before);
    c.WrittenAfter = true;
    c.After = after;
    return c;
}
TFilterCriteria Smaller(uint64_t v) {
    TFilterCriteria c;
    c.SmallerThan = true;
    c.SmallerLimit = v;
    return c;
}
TFilterCriteria Larger(uint64_t v) {
    TFilterCriteria c;
    c.LargerThan = true;
    c.LargerLimit = v;
    return c;
}
TFilterCriteria Names(const wchar_t* masks) {
    TFilterCriteria c;
    c.ByName = true;
    c.Masks = masks;
    return c;
}
TFilterCriteria Levels(bool safe, bool warning, bool critical) {
    TFilterCriteria c;
    c.KeepSafe = safe;
    c.KeepWarning = warning;
    c.KeepCritical = critical;
    return c;
}

constexpr TSafety S = TSafety::Safe, W = TSafety::Warning, C = TSafety::Critical;

// Both time bounds and both size limits are strict: a value equal to the bound is hidden. A write
// time of 0 counts as the oldest. Sizes are compared as full 64-bit values. Masks are separated by
// "; " and match without regard to letter case. A finding with an empty name stays under a name
// filter.
const TFilterCase kCases[] = {
    {"no criteria keeps everything", {}, {L"a.txt", 10, C, kFeb15}, false},
    {"before: earlier stays", Before(kMar1), {L"a", 1, S, kFeb15}, false},
    {"before: equal to the bound is hidden", Before(kMar1), {L"a", 1, S, kMar1}, true},
    {"before: later is hidden", Before(kMar1), {L"a", 1, S, kMar15}, true},
    {"after: later stays", After(kFeb1), {L"a", 1, S, kFeb15}, false},
    {"after: equal to the bound is hidden", After(kFeb1), {L"a", 1, S, kFeb1}, true},
    {"after: earlier is hidden", After(kFeb1), {L"a", 1, S, kJan15}, true},
    {"no time counts as the oldest", After(kFeb1), {L"a", 1, S, 0}, true},
    {"both, after < before: between stays", Both(kMar1, kFeb1), {L"a", 1, S, kFeb15}, false},
    {"both, after < before: earlier is hidden", Both(kMar1, kFeb1), {L"a", 1, S, kJan15}, true},
    {"both, after < before: later is hidden", Both(kMar1, kFeb1), {L"a", 1, S, kMar15}, true},
    {"both, after < before: a bound is hidden", Both(kMar1, kFeb1), {L"a", 1, S, kFeb1}, true},
    {"both swapped: between is hidden", Both(kFeb1, kMar1), {L"a", 1, S, kFeb15}, true},
    {"both swapped: bounds are hidden", Both(kFeb1, kMar1), {L"a", 1, S, kMar1}, true},
    {"both swapped: earlier stays", Both(kFeb1, kMar1), {L"a", 1, S, kJan15}, false},
    {"both swapped: later stays", Both(kFeb1, kMar1), {L"a", 1, S, kMar15}, false},
    {"smaller than 1 MB: exactly 1 MB is hidden", Smaller(1048576), {L"a", 1048576, S, 0}, true},
    {"smaller than 1 MB: one byte less stays", Smaller(1048576), {L"a", 1048575, S, 0}, false},
    {"larger than 1 KB: exactly 1 KB is hidden", Larger(1024), {L"a", 1024, S, 0}, true},
    {"larger than 1 KB: one byte more stays", Larger(1024), {L"a", 1025, S, 0}, false},
    {"larger than 4 GiB: 64-bit sizes", Larger(4294967296ull), {L"a", 4294967297ull, S, 0}, false},
    {"larger than 4 GiB: its low half alone is hidden", Larger(4294967296ull), {L"a", 1, S, 0}, true},
    {"critical unticked hides critical", Levels(true, true, false), {L"a", 1, C, 0}, true},
    {"critical unticked keeps warning", Levels(true, true, false), {L"a", 1, W, 0}, false},
    {"safe unticked hides safe", Levels(false, true, true), {L"a", 1, S, 0}, true},
    {"warning unticked hides warning", Levels(true, false, true), {L"a", 1, W, 0}, true},
    {"name mask matches", Names(L"*.log; *.tmp"), {L"Setup.LOG", 1, S, 0}, false},
    {"name mask does not match", Names(L"*.log; *.tmp"), {L"setup.txt", 1, S, 0}, true},
    {"a bare word is a contains-test", Names(L"cache"), {L"webcache01.dat", 1, S, 0}, false},
    {"a nameless finding (a folder) stays: the matcher takes an empty name", Names(L"*.log"), {L"", 1, S, 0}, false},
};

} // namespace

TEST(ResultFilter, Table) {
    for (const TFilterCase& c : kCases) {
        SCOPED_TRACE(c.what);
        TFile f;
        f.Name = c.finding.name;
        f.Size = c.finding.size;
        f.Safety = c.finding.safety;
        // The write time is passed separately here, so the TFile's own LastWrite is not set for
        // the table.
        EXPECT_EQ(TResultFilter(c.criteria).Hides(f, c.finding.written), c.hidden);
    }
}

// Builds the UTC file time of local noon on February 15. It stays under "before noon plus one
// second" and is hidden under "before noon", so the stored UTC time is compared as local time, and
// an equal bound hides it.
TEST(ResultFilter, TheFileTimeIsReadAsLocalTime) {
    SYSTEMTIME local{2024, 2, 0, 15, 12, 0, 0, 0}, utc{};
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    FILETIME ft{};
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &ft));
    TFile f;
    f.Name = L"a";
    // Packs the two FILETIME halves into the single 64-bit value that LastWrite holds.
    f.LastWrite = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    EXPECT_FALSE(TResultFilter(Before(EncodeDateTime(2024, 2, 15, 12, 0, 1))).Hides(f));
    EXPECT_TRUE(TResultFilter(Before(EncodeDateTime(2024, 2, 15, 12))).Hides(f));
}

namespace {

// A new row starts ticked and shown.
struct TListRow {
    TFile file;
    bool ticked = true, hidden = false;
};

// The result list's rows, also as the ticked rows an action walks.
class ListRows : public TFilterRows, public TFindingRows {
public:
    size_t Count() const override { return rows.size(); }
    const TFile* File(size_t i) const override { return &rows[i].file; }
    void SetHidden(size_t i, bool hidden) override { rows[i].hidden = hidden; }
    void Untick(size_t i) override { rows[i].ticked = false; }
    bool IsTicked(size_t i) const override { return rows[i].ticked; }
    void Delete(size_t i) override { rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i)); }
    std::wstring Path(size_t i) const override { return rows[i].file.FullPath(); }
    std::vector<TListRow> rows;
};

} // namespace

TEST(ResultFilter, HiddenRowsAreUntickedNeverActedOnAndAppliedAfresh) {
    kvtest::ScratchDir dir;
    ListRows list;
    for (const wchar_t* name : {L"keep.log", L"hide.txt", L"keep2.log", L"hide2.dat"}) {
        dir.write(name, "x");
        TListRow row;
        row.file.Path = dir.path();
        row.file.Name = name;
        row.file.Size = 1;
        list.rows.push_back(row);
    }
    // Under "*.log" two of the four rows are hidden, and ApplyFilter returns 2. The hidden rows
    // are also unticked.
    EXPECT_EQ(ApplyFilter(list, TResultFilter(Names(L"*.log"))), 2u);
    EXPECT_FALSE(list.rows[0].hidden);
    EXPECT_TRUE(list.rows[1].hidden);
    EXPECT_FALSE(list.rows[1].ticked);
    EXPECT_TRUE(list.rows[2].ticked);
    // Deleting the ticked rows reaches the shown ones only.
    const TRunSummary run = RemoveTickedRows(list, {}, TRemoveAction::Delete);
    EXPECT_EQ(run.Deleted, 2u);
    EXPECT_FALSE(kvtest::PathExists(dir / L"keep.log"));
    EXPECT_TRUE(kvtest::PathExists(dir / L"hide.txt"));
    EXPECT_TRUE(kvtest::PathExists(dir / L"hide2.dat"));
    // A new filter starts from every row; clearing shows all and unticks all.
    ASSERT_EQ(list.rows.size(), 2u);
    // Re-ticks hide.txt, then filters by "*.txt". Each row is judged again: hide.txt, hidden
    // before, is now shown, and hide2.dat is hidden, so the call returns 1.
    list.rows[0].ticked = true;
    EXPECT_EQ(ApplyFilter(list, TResultFilter(Names(L"*.txt"))), 1u);
    EXPECT_FALSE(list.rows[0].hidden);
    EXPECT_TRUE(list.rows[1].hidden);
    ClearFilter(list);
    for (const TListRow& r : list.rows) EXPECT_FALSE(r.hidden || r.ticked);
}

// On a long list a stop at any look at the window leaves every row as it
// was, and says so.
TEST(ResultFilter, AStopAnywhereLeavesTheListAsItWas) {
    constexpr size_t kRows = 10000;
    ListRows list;
    list.rows.resize(kRows);
    // Every index with i % 3 == 0 is a .txt row: 0, 3, …, 9999, which is (10000 + 2) / 3 = 3334
    // rows. That is the count ApplyFilter returns when it runs to the end.
    for (size_t i = 0; i < kRows; ++i) list.rows[i].file.Name = i % 3 ? L"keep.log" : L"hide.txt";
    const std::vector<TListRow> before = list.rows;
    const TResultFilter filter(Names(L"*.log"));
    int looks = 0;
    // This callback always returns true, so the run goes to the end while `looks` counts how many
    // times the window was checked.
    ASSERT_EQ(ApplyFilter(list, filter, [&] { return ++looks > 0; }), (kRows + 2) / 3);
    ASSERT_GT(looks, 1);
    for (int stopAt = 1; stopAt <= looks; ++stopAt) {
        SCOPED_TRACE(stopAt);
        list.rows = before;
        int call = 0;
        // Restores the rows, then returns false on call `stopAt`. The call must report that it
        // stopped, and every row's hidden and ticked flags must match the copy taken before.
        EXPECT_FALSE(ApplyFilter(list, filter, [&] { return ++call < stopAt; }));
        bool same = true;
        for (size_t i = 0; i < kRows; ++i)
            same = same && list.rows[i].hidden == before[i].hidden && list.rows[i].ticked == before[i].ticked;
        EXPECT_TRUE(same) << "a row changed, yet the filter says it stopped";
    }
}
