#include "ui/TreeListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A record that counts how often records were freed.
struct Counted {
    static inline int alive = 0;
    static inline int freed = 0;
    int size;
    explicit Counted(int s = 0) : size(s) { ++alive; }
    ~Counted() { --alive; ++freed; }
};

class TreeListModelTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::alive = Counted::freed = 0; }

    int AddOwned(TreeListModel& m, const std::wstring& text, int size = 0, bool checked = false) {
        return m.AddRow({.texts = {text}, .checked = checked, .data = RowData::Owned(std::make_unique<Counted>(size))});
    }
    static std::wstring Texts(const TreeListModel& m) {
        std::wstring all;
        for (int i = 0; i < m.Count(); ++i) all += (i ? L"," : L"") + m.Row(i).Text();
        return all;
    }
};

struct Recorder : TreeListObserver {
    std::vector<std::string> events;
    void UpdateStarted() override { events.push_back("begin"); }
    void UpdateEnded() override { events.push_back("end"); }
    void RowsChanged() override { events.push_back("rows"); }
    void RowChanged(int i) override { events.push_back("row" + std::to_string(i)); }
    void SelectionChanged() override { events.push_back("selection"); }
};

TEST_F(TreeListModelTest, OwnedRecordsAreFreedExactlyOnce) {
    Counted borrowed(7);
    {
        TreeListModel m;
        for (int i = 0; i < 4; ++i) AddOwned(m, L"r" + std::to_wstring(i));
        m.AddRow({.texts = {L"borrowed"}, .data = RowData::Borrowed(&borrowed)});
        EXPECT_EQ(Counted::alive, 5);

        m.DeleteRow(1);
        EXPECT_EQ(Counted::freed, 1);
        m.SetData(0, RowData::Owned(std::make_unique<Counted>()));   // replaces an owned record
        EXPECT_EQ(Counted::freed, 2);
        EXPECT_TRUE(m.Row(0).OwnsData());
        EXPECT_FALSE(m.Row(3).OwnsData());

        m.DeleteRow(3);                                              // the borrowed one: not freed
        EXPECT_EQ(Counted::freed, 2);
        m.Clear();
        EXPECT_EQ(Counted::freed, 5);
        EXPECT_EQ(m.Count(), 0);

        AddOwned(m, L"left at the end");
    }
    EXPECT_EQ(Counted::freed, 6);   // the list's end frees what it still owns
    EXPECT_EQ(Counted::alive, 1);   // only the borrowed record on the stack
}

TEST_F(TreeListModelTest, RowDataIsReadAsTheTypeItWasStoredAs) {
    TreeListModel m;
    AddOwned(m, L"a", 42);
    m.AddRow({{L"no data"}});
    ASSERT_NE(m.Row(0).Data<Counted>(), nullptr);
    EXPECT_EQ(m.Row(0).Data<Counted>()->size, 42);
    EXPECT_EQ(m.Row(0).Data<int>(), nullptr);
    EXPECT_EQ(m.Row(1).Data<Counted>(), nullptr);
    EXPECT_THROW(m.Row(2), std::out_of_range);
    EXPECT_THROW(m.DeleteRow(-1), std::out_of_range);
}

// A selector row's Tag names the page it shows; it travels with its row.
TEST_F(TreeListModelTest, TagStaysWithItsRowAndChangesQuietly) {
    TreeListModel m;
    Recorder rec;
    m.AddRow({.texts = {L"c"}, .tag = 7});
    m.AddRow({.texts = {L"a"}, .tag = 3});
    m.InsertRow(1, {.texts = {L"b"}});
    const int parent = m.AddRow({.texts = {L"d"}, .tag = 8});
    m.AddChild(parent, {.texts = {L"d1"}, .tag = -1});
    m.Sort(0, true);
    std::vector<int> tags;
    for (int i = 0; i < m.Count(); ++i) tags.push_back(m.Row(i).Tag());
    EXPECT_EQ(tags, (std::vector<int>{3, 0, 7, 8, -1})) << "a, b (none given), c, d, d1";
    m.SetObserver(&rec);
    m.SetTag(1, 5);
    m.SetObserver(nullptr);
    EXPECT_EQ(m.Row(1).Tag(), 5);
    EXPECT_TRUE(rec.events.empty()) << "the Tag is not shown";
    EXPECT_THROW(m.SetTag(5, 1), std::out_of_range);
}

TEST_F(TreeListModelTest, HiddenRowsStayInTheListButAreNotShown) {
    TreeListModel m;
    for (auto t : {L"a", L"b", L"c", L"d", L"e", L"f"}) m.AddRow({{t}});
    m.SetHidden(1, true);
    m.SetHidden(4, true);
    EXPECT_EQ(m.Count(), 6);
    ASSERT_EQ(m.VisibleCount(), 4);
    const int expected[] = {0, 2, 3, 5};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(m.VisibleToModel(v), expected[v]);
        EXPECT_EQ(m.ModelToVisible(expected[v]), v);
    }
    EXPECT_EQ(m.ModelToVisible(1), -1);
    EXPECT_EQ(m.VisibleToModel(4), -1);
    EXPECT_EQ(m.VisibleToModel(-1), -1);

    m.SetHidden(1, false);
    EXPECT_EQ(m.VisibleCount(), 5);
    EXPECT_EQ(m.ModelToVisible(2), 2);

    // A hidden parent takes its children off the screen, not out of the list.
    const int parent = m.AddRow({{L"group"}});
    m.AddChild(parent, {.texts = {L"member"}});
    EXPECT_EQ(m.VisibleCount(), 7);
    m.SetHidden(parent, true);
    EXPECT_EQ(m.VisibleCount(), 5);
    EXPECT_FALSE(m.IsShown(parent + 1));
    EXPECT_EQ(m.Count(), 8);
}

TEST_F(TreeListModelTest, ChildrenFollowTheirParentAndGoWithIt) {
    TreeListModel m;
    const int day1 = m.AddRow({.texts = {L"day1"}, .checkBox = false});
    m.AddRow({{L"day2"}});
    m.AddChild(day1, {.texts = {L"f1"}, .data = RowData::Owned(std::make_unique<Counted>())});
    m.AddChild(day1, {.texts = {L"f2"}, .data = RowData::Owned(std::make_unique<Counted>())});
    m.AddChild(3, {.texts = {L"g1"}});
    EXPECT_EQ(Texts(m), L"day1,f1,f2,day2,g1");
    EXPECT_EQ(m.ParentOf(2), 0);
    EXPECT_EQ(m.ParentOf(4), 3);
    EXPECT_EQ(m.ParentOf(3), -1);
    EXPECT_EQ(m.ChildCount(0), 2);
    EXPECT_FALSE(m.Row(0).CheckBoxVisible());

    EXPECT_THROW(m.AddChild(1, {.texts = {L"x"}}), std::invalid_argument);   // two levels only
    EXPECT_THROW(m.InsertRow(2, {.texts = {L"x"}}), std::invalid_argument);  // would split day1's group
    EXPECT_EQ(m.InsertRow(3, {.texts = {L"between"}}), 3);
    EXPECT_EQ(Texts(m), L"day1,f1,f2,between,day2,g1");

    m.DeleteRow(1);                         // a child goes alone
    EXPECT_EQ(Counted::freed, 1);
    EXPECT_EQ(Texts(m), L"day1,f2,between,day2,g1");
    m.DeleteRow(0);                         // a parent takes its children
    EXPECT_EQ(Counted::freed, 2);
    EXPECT_EQ(Texts(m), L"between,day2,g1");
}

// Children added one after another to one parent, with each other kind of
// change of the rows between two of them: the next child still lands at the
// end of its own parent's group.
TEST_F(TreeListModelTest, AChildAddedAfterAnyChangeOfTheRowsJoinsItsOwnGroup) {
    const struct {
        const char* change;
        std::function<void(TreeListModel&)> apply;
        const wchar_t* parent;   // the parent the next child goes to
        const wchar_t* expected;
    } cases[] = {
        {"row inserted before", [](TreeListModel& m) { m.InsertRow(0, {.texts = {L"top"}}); }, L"a",
         L"top,a,a1,a2,new,b,b1"},
        {"child of another", [](TreeListModel& m) { m.AddChild(3, {.texts = {L"b2"}}); }, L"a", L"a,a1,a2,new,b,b1,b2"},
        {"row deleted", [](TreeListModel& m) { m.DeleteRow(1); }, L"a", L"a,a2,new,b,b1"},
        {"rows deleted",
         [](TreeListModel& m) {
             m.DeleteRows({false, true, false, false, false});
         },
         L"a", L"a,a2,new,b,b1"},
        {"sorted", [](TreeListModel& m) { m.Sort(0, false); }, L"a", L"b,b1,a,a2,a1,new"},
        {"cleared and filled again",
         [](TreeListModel& m) {
             m.Clear();
             m.AddRow({.texts = {L"a"}});
             m.AddRow({.texts = {L"y"}});
         },
         L"a", L"a,new,y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TreeListModel m;
        const int a = m.AddRow({.texts = {L"a"}});
        m.AddRow({.texts = {L"b"}});
        m.AddChild(a, {.texts = {L"a1"}});
        m.AddChild(2, {.texts = {L"b1"}});
        m.AddChild(a, {.texts = {L"a2"}});   // a,a1,a2,b,b1: the last child went to a
        c.apply(m);
        int parent = -1;
        for (int i = 0; i < m.Count(); ++i)
            if (!m.Row(i).IsChild() && m.Row(i).Text() == c.parent) parent = i;
        ASSERT_GE(parent, 0);
        m.AddChild(parent, {.texts = {L"new"}});
        EXPECT_EQ(Texts(m), c.expected);
    }
}

TEST_F(TreeListModelTest, SortIsStableInBothDirectionsAndKeepsGroupsTogether) {
    TreeListModel m;
    // Column 1 holds a size; equal sizes must keep their order both ways,
    // even with a comparer that answers 1 for equal rows.
    const std::pair<const wchar_t*, int> rows[] = {{L"p", 5}, {L"q", 1}, {L"r", 5}, {L"s", 3}, {L"t", 1}};
    for (auto [name, size] : rows)
        m.AddRow({.texts = {name, std::to_wstring(size)}, .data = RowData::Owned(std::make_unique<Counted>(size))});
    const TreeListCompare bySize = [](const TreeListRow& a, const TreeListRow& b, int text) {
        if (!a.Data<Counted>() || !b.Data<Counted>()) return text;
        return a.Data<Counted>()->size < b.Data<Counted>()->size ? -1 : 1;
    };
    m.Sort(1, true, bySize);
    EXPECT_EQ(Texts(m), L"q,t,s,p,r");
    m.Sort(1, false, bySize);
    EXPECT_EQ(Texts(m), L"p,r,s,q,t");

    // Texts compare without regard to case; children stay under their parent.
    TreeListModel g;
    const int b = g.AddRow({{L"beta"}});
    g.AddChild(b, {.texts = {L"z"}});
    g.AddChild(b, {.texts = {L"Y"}});
    g.AddRow({{L"Alpha"}});
    g.Sort(0, true);
    EXPECT_EQ(Texts(g), L"Alpha,beta,Y,z");
    g.Sort(0, false);
    EXPECT_EQ(Texts(g), L"beta,z,Y,Alpha");
}

// The first column and the second disagree on the order, so a sort that
// read the wrong column shows: with the rows' own texts and with texts the
// row source makes.
TEST_F(TreeListModelTest, SortByALaterColumnOrdersByThatColumnsTexts) {
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"a", L"zulu"}, {L"b", L"Alpha"}, {L"c", L"mike"}, {L"d", L"bravo"}};
    for (const bool fromSource : {false, true}) {
        SCOPED_TRACE(fromSource ? "row source" : "own texts");
        TreeListModel m;
        m.SetRowSource({.text = [&](const TreeListRow& row, int column) {
            return std::wstring(column == 0 ? rows[row.Tag()].first : rows[row.Tag()].second);
        }});
        for (int i = 0; i < 4; ++i) {
            TreeListNewRow row{.tag = i};
            if (!fromSource) row.texts = {rows[i].first, rows[i].second};
            m.AddRow(std::move(row));
        }
        auto first = [&m] {
            std::wstring all;
            for (int i = 0; i < m.Count(); ++i) all += m.Text(i, 0);
            return all;
        };
        m.Sort(1, true);
        EXPECT_EQ(first(), L"bdca");
        m.Sort(1, false);
        EXPECT_EQ(first(), L"acdb");
        m.Sort(0, true);
        EXPECT_EQ(first(), L"abcd");
    }
}

// A list long enough to be sorted in slices and merged: the order is the
// stable one both ways (many equal keys), and children stay under their
// parent, sorted among themselves.
TEST_F(TreeListModelTest, ALongListSortsStablyInSlices) {
    constexpr int kRows = 20000;
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        TreeListModel m;
        std::vector<std::pair<int, int>> expected;   // (key, tag)
        for (int i = 0; i < kRows; ++i) {
            const int key = (i * 7919) % 97;
            wchar_t text[8];
            swprintf(text, std::size(text), L"%03d", key);
            const int row = m.AddRow({.texts = {text}, .tag = i});
            expected.emplace_back(key, i);
            if (i % 1000 == 0)   // children in the reverse order of theirs
                for (const wchar_t* c : {L"c", L"b", L"a"}) m.AddChild(row, {.texts = {c}, .tag = -1});
        }
        int calls = 0;
        ASSERT_TRUE(m.Sort(0, ascending, {}, [&] { return ++calls > 0; }));
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        int parent = 0;
        for (int i = 0; i < m.Count(); ++i) {
            const TreeListRow& row = m.Row(i);
            if (row.IsChild()) continue;
            ASSERT_EQ(row.Tag(), expected[static_cast<size_t>(parent)].second) << "row " << i;
            ++parent;
            if (row.Tag() % 1000 == 0) {
                ASSERT_EQ(m.ChildCount(i), 3);
                EXPECT_EQ(m.Row(i + 1).Text() + m.Row(i + 2).Text() + m.Row(i + 3).Text(), ascending ? L"abc" : L"cba");
            }
        }
        EXPECT_EQ(parent, kRows);
    }
}

// A stop at any look at the window during a sort, after the keys are read
// as well as while they are, leaves the order and the selection as they were.
TEST_F(TreeListModelTest, AStopAnywhereInALongSortKeepsTheOrder) {
    constexpr int kRows = 30000;
    const auto fill = [](TreeListModel& m) {
        for (int i = 0; i < kRows; ++i) m.AddRow({.texts = {std::to_wstring((i * 7919) % kRows)}, .tag = i});
        m.Select(kRows / 3);
    };
    int looks = 0;
    {
        TreeListModel m;
        fill(m);
        ASSERT_TRUE(m.Sort(0, true, {}, [&] { return ++looks > 0; }));
    }
    // Reading the keys looks every 256 rows; the sort itself must look as well.
    const int keyLooks = (kRows + 255) / 256;
    ASSERT_GT(looks, keyLooks + 4) << "the sort after the keys never looks at the window";
    for (const int stopAt : {keyLooks / 2, keyLooks + 1, (keyLooks + looks) / 2, looks}) {
        SCOPED_TRACE(stopAt);
        TreeListModel m;
        fill(m);
        int call = 0;
        EXPECT_FALSE(m.Sort(0, true, {}, [&] { return ++call < stopAt; }));
        bool same = true;
        for (int i = 0; i < kRows; ++i) same = same && m.Row(i).Tag() == i;
        EXPECT_TRUE(same) << "the order changed";
        EXPECT_EQ(m.Selected(), kRows / 3);
    }
}

TEST_F(TreeListModelTest, RowsWithoutTextsShowTheRowSourceAndAskItsPictureOnce) {
    TreeListModel m;
    int texts = 0, pictures = 0;
    m.SetRowSource({.text =
                        [&](const TreeListRow& row, int column) {
                            ++texts;
                            return L"n" + std::to_wstring(row.Data<Counted>()->size) + L":" + std::to_wstring(column);
                        },
                    .image =
                        [&](const TreeListRow& row) {
                            ++pictures;
                            return row.Data<Counted>()->size;
                        }});
    for (int size : {3, 1, 2})
        m.AddRow({.image = kTreeListImageLater, .data = RowData::Owned(std::make_unique<Counted>(size))});
    m.AddRow({.texts = {L"own"}, .image = 7});
    EXPECT_EQ(texts + pictures, 0);   // filling asks nothing

    EXPECT_EQ(m.Text(0, 1), L"n3:1");
    EXPECT_EQ(m.Text(3, 0), L"own");
    EXPECT_EQ(m.Text(3, 1), L"");
    EXPECT_EQ(m.Image(0), 3);
    EXPECT_EQ(m.Image(0), 3);
    EXPECT_EQ(m.Image(3), 7);
    EXPECT_EQ(pictures, 1);

    m.Sort(0, false);
    std::wstring order;
    for (int i = 0; i < m.Count(); ++i) order += m.Text(i, 0) + L",";
    EXPECT_EQ(order, L"own,n3:0,n2:0,n1:0,");
    EXPECT_EQ(m.Image(1), 3);   // the picture went with its row
    EXPECT_EQ(pictures, 1);
}

// Rows are made again in the places of rows that went: nothing of the old
// row shows in the new one.
TEST_F(TreeListModelTest, ARowAddedAfterOneWentStartsAfresh) {
    TreeListModel m;
    AddOwned(m, L"old", 1, true);
    m.SetHidden(0, true);
    m.SetTag(0, 9);
    m.DeleteRow(0);
    EXPECT_EQ(Counted::alive, 0);
    m.AddRow({});
    const TreeListRow& fresh = m.Row(0);
    EXPECT_EQ(fresh.Text(), L"");
    EXPECT_FALSE(fresh.Checked() || fresh.Hidden() || fresh.Data<Counted>());
    EXPECT_EQ(fresh.Tag(), 0);
    EXPECT_EQ(m.VisibleCount(), 1);
}

// A comparer that throws, or a stop while the texts are read, leaves the
// order as it was.
TEST_F(TreeListModelTest, ComparerThatThrowsOrAStopLeavesTheOrderAlone) {
    TreeListModel m;
    for (auto t : {L"c", L"a", L"b"}) m.AddRow({{t}});
    EXPECT_THROW(m.Sort(0, true, [](const TreeListRow&, const TreeListRow&, int) -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(Texts(m), L"c,a,b");
    EXPECT_FALSE(m.Sort(0, true, {}, [] { return false; }));
    EXPECT_EQ(Texts(m), L"c,a,b");
    EXPECT_TRUE(m.Sort(0, true, {}, [] { return true; }));
    EXPECT_EQ(Texts(m), L"a,b,c");
}

TEST_F(TreeListModelTest, UpdateBracketHoldsBackChangesUntilTheOutermostEnd) {
    TreeListModel m;
    Recorder r;
    m.SetObserver(&r);
    m.AddRow({{L"a"}});
    m.SetText(0, 2, L"third column");
    EXPECT_EQ(r.events, (std::vector<std::string>{"rows", "row0"}));
    EXPECT_EQ(m.Row(0).Text(2), L"third column");
    EXPECT_EQ(m.Row(0).Text(1), L"");

    r.events.clear();
    m.BeginUpdate();
    m.BeginUpdate();
    EXPECT_EQ(m.UpdateDepth(), 2);
    m.AddRow({{L"b"}});
    m.SetChecked(0, true);
    m.Select(1);
    m.EndUpdate();
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin"}));
    m.EndUpdate();
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end", "rows", "selection"}));
    EXPECT_FALSE(m.Updating());

    r.events.clear();
    m.EndUpdate();                          // unmatched: ignored
    EXPECT_EQ(m.UpdateDepth(), 0);
    m.BeginUpdate();
    m.EndUpdate();                          // nothing changed: nothing to resync
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(TreeListModelTest, SelectionFollowsItsRowAndEndsWhenTheRowGoesOrHides) {
    TreeListModel m;
    for (auto t : {L"c", L"a", L"b", L"d"}) m.AddRow({{t}});
    m.Select(2);
    m.DeleteRow(0);
    EXPECT_EQ(m.Selected(), 1);
    m.Sort(0, true);                        // a, b, d
    EXPECT_EQ(m.Selected(), 1);
    EXPECT_EQ(m.Row(m.Selected()).Text(), L"b");
    m.SetHidden(1, true);
    EXPECT_EQ(m.Selected(), -1);
    m.Select(1);                            // a hidden row cannot be selected
    EXPECT_EQ(m.Selected(), -1);
    m.Select(2);
    m.DeleteRow(2);
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_EQ(SafetyFromLevel(2), TreeListSafety::Critical);
    EXPECT_EQ(SafetyFromLevel(7), TreeListSafety::None);
}

// Rows that come before it, and other rows that hide, leave the selection on
// its row; hiding the parent of a selected child ends it.
TEST_F(TreeListModelTest, SelectionStaysOnItsRowWhileOthersComeAndHide) {
    TreeListModel m;
    const int p = m.AddRow({{L"p"}});
    m.AddChild(p, {.texts = {L"p1"}});
    m.AddRow({{L"q"}});
    m.Select(2);
    m.InsertRow(0, {{L"o"}});
    EXPECT_EQ(m.Row(m.Selected()).Text(), L"q");
    m.SetHidden(0, true);
    m.SetHidden(1, true);   // p, with its child
    EXPECT_EQ(m.Row(m.Selected()).Text(), L"q");
    m.SetHidden(1, false);
    m.Select(2);            // p1
    m.SetHidden(3, true);   // q
    EXPECT_EQ(m.Row(m.Selected()).Text(), L"p1");
    m.SetHidden(1, true);
    EXPECT_EQ(m.Selected(), -1);
}

// The marked rows go in one pass, as DeleteRow on each would: a parent takes
// its children, owned records are freed once, the selection follows its row
// or ends with it, and one change is reported.
TEST_F(TreeListModelTest, DeleteRowsTakesTheMarkedRowsInOnePass) {
    TreeListModel m;
    Recorder r;
    const int a = AddOwned(m, L"a");
    m.AddChild(a, {.texts = {L"a1"}, .data = RowData::Owned(std::make_unique<Counted>())});
    m.AddChild(a, {.texts = {L"a2"}, .data = RowData::Owned(std::make_unique<Counted>())});
    AddOwned(m, L"b");
    const int c = AddOwned(m, L"c");
    m.AddChild(c, {.texts = {L"c1"}, .data = RowData::Owned(std::make_unique<Counted>())});
    AddOwned(m, L"d");
    AddOwned(m, L"e");
    m.Select(6);   // d
    m.SetObserver(&r);
    std::vector<bool> gone(8, false);
    gone[1] = gone[4] = gone[7] = true;   // a1, c (with c1), e
    m.DeleteRows(gone);
    EXPECT_EQ(Texts(m), L"a,a2,b,d");
    EXPECT_EQ(Counted::freed, 4);
    EXPECT_EQ(m.Selected(), 3);
    EXPECT_EQ(r.events, (std::vector<std::string>{"rows"}));
    EXPECT_EQ(m.ParentOf(1), 0);

    r.events.clear();
    m.Select(2);   // b
    r.events.clear();
    gone.assign(4, false);
    gone[2] = true;
    m.DeleteRows(gone);
    EXPECT_EQ(Texts(m), L"a,a2,d");
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"rows", "selection"}));

    // Marks that do not cover the list change nothing.
    EXPECT_THROW(m.DeleteRows(std::vector<bool>(2, true)), std::invalid_argument);
    EXPECT_EQ(Texts(m), L"a,a2,d");
    m.SetObserver(nullptr);
}

} // namespace
