#include "ui/TreeListModel.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace kv {

TreeListSafety SafetyFromLevel(int level) noexcept {
    switch (level) {
    case 0: return TreeListSafety::Safe;
    case 1: return TreeListSafety::Warning;
    case 2: return TreeListSafety::Critical;
    default: return TreeListSafety::None;
    }
}

const std::wstring& TreeListRow::Text(int column) const noexcept {
    static const std::wstring empty;
    return column >= 0 && column < TextCount() ? texts_[column] : empty;
}

TreeListRow* TreeListModel::RowPool::Make() {
    if (!free_.empty()) {
        TreeListRow* row = free_.back();
        free_.pop_back();
        return row;
    }
    if (usedInLast_ == kBlockRows) {
        blocks_.push_back(std::make_unique<TreeListRow[]>(kBlockRows));
        usedInLast_ = 0;
    }
    return &blocks_.back()[usedInLast_++];
}

void TreeListModel::RowPool::Release(TreeListRow* row) noexcept {
    if (!row) return;
    *row = TreeListRow();
    try {
        free_.push_back(row);
    } catch (const std::bad_alloc&) {
        // The row's place stays unused until its block goes.
    }
}

void TreeListModel::RowPool::Reserve(size_t rows) {
    size_t room = free_.size() + (kBlockRows - usedInLast_);
    free_.reserve(free_.size() + rows);
    blocks_.reserve(blocks_.size() + rows / kBlockRows + 1);
    while (room < rows) {
        for (size_t i = usedInLast_; i < kBlockRows; ++i) free_.push_back(&blocks_.back()[i]);
        usedInLast_ = kBlockRows;
        blocks_.push_back(std::make_unique<TreeListRow[]>(kBlockRows));
        usedInLast_ = 0;
        room += kBlockRows;
    }
}

void TreeListModel::RowPool::FreeAll() noexcept {
    free_.clear();
    free_.shrink_to_fit();
    blocks_.clear();
    usedInLast_ = kBlockRows;
}

TreeListModel::~TreeListModel() = default;

void TreeListModel::Reserve(int rows) {
    const size_t more = rows > Count() ? static_cast<size_t>(rows - Count()) : 0;
    pool_.Reserve(more);
    rows_.reserve(static_cast<size_t>(Count()) + more);
    visible_.reserve(static_cast<size_t>(Count()) + more);
}

const TreeListRow& TreeListModel::Row(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("tree list row index out of range");
    return *rows_[index];
}

std::wstring TreeListModel::Text(int index, int column) const {
    const TreeListRow& row = Row(index);
    if (row.texts_.empty() && source_.text) return source_.text(row, column);
    return row.Text(column);
}

int TreeListModel::Image(int index) const {
    const TreeListRow& row = Row(index);
    if (row.image_ == kTreeListImageLater) row.image_ = source_.image ? source_.image(row) : -1;
    return row.image_;
}

TreeListRow& TreeListModel::At(int index) {
    return const_cast<TreeListRow&>(Row(index));
}

int TreeListModel::IndexOf(const TreeListRow* row) const noexcept {
    if (!row) return -1;
    for (int i = 0; i < Count(); ++i)
        if (rows_[i].get() == row) return i;
    return -1;
}

int TreeListModel::GroupEnd(int parent) const noexcept {
    int end = parent + 1;
    while (end < Count() && rows_[end]->child_) ++end;
    return end;
}

int TreeListModel::Insert(int at, TreeListNewRow init, int parent) {
    const bool child = parent >= 0;
    RowPtr row(pool_.Make(), RowReturn{&pool_});
    row->texts_ = std::move(init.texts);
    row->image_ = init.image;
    row->safety_ = init.safety;
    row->checked_ = init.checked;
    row->checkBox_ = init.checkBox;
    row->child_ = child;
    row->tag_ = init.tag;
    row->data_ = std::move(init.data);
    // Appending a shown row keeps the visible map; anything else rebuilds it.
    const bool appendShown = at == Count() && !visibleStale_ && (!child || IsShown(parent));
    rows_.insert(rows_.begin() + at, std::move(row));
    ++shape_;
    if (appendShown) visible_.push_back(at);
    else visibleStale_ = true;
    if (selected_ >= at) ++selected_;
    RowsChanged();
    return at;
}

int TreeListModel::AddRow(TreeListNewRow row) {
    return Insert(Count(), std::move(row), -1);
}

int TreeListModel::InsertRow(int index, TreeListNewRow row) {
    if (index < 0 || index > Count()) throw std::out_of_range("tree list insert index out of range");
    if (index < Count() && rows_[index]->child_)
        throw std::invalid_argument("a top-level row cannot go between a parent and its children");
    return Insert(index, std::move(row), -1);
}

int TreeListModel::AddChild(int parent, TreeListNewRow row) {
    if (Row(parent).child_) throw std::invalid_argument("tree list rows have two levels only");
    // Children added one after another to one parent: its group's end is
    // known from the last one, without walking the group again.
    const bool hinted = childHint_.parent == parent && childHint_.shape == shape_;
    const int at = Insert(hinted ? childHint_.end : GroupEnd(parent), std::move(row), parent);
    childHint_ = {parent, at + 1, shape_};
    return at;
}

void TreeListModel::DeleteRow(int index) {
    const int end = Row(index).child_ ? index + 1 : GroupEnd(index);
    // The rows leave the list before their records are freed, so a record's
    // destructor never meets a half-changed list.
    std::vector<RowPtr> gone(std::make_move_iterator(rows_.begin() + index),
                             std::make_move_iterator(rows_.begin() + end));
    rows_.erase(rows_.begin() + index, rows_.begin() + end);
    ++shape_;
    visibleStale_ = true;
    const bool selectionGone = selected_ >= index && selected_ < end;
    if (selectionGone) selected_ = -1;
    else if (selected_ >= end) selected_ -= end - index;
    RowsChanged();
    if (selectionGone) SelectionChanged();
}

void TreeListModel::DeleteRows(const std::vector<bool>& gone) {
    if (gone.size() != rows_.size()) throw std::invalid_argument("tree list deletion marks do not cover the list");
    // What goes is counted first: the only allocation happens before the list changes.
    size_t going = 0;
    bool parentGoing = false;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const bool child = rows_[r]->child_;
        const bool drop = gone[r] || (child && parentGoing);
        if (!child) parentGoing = drop;
        if (drop) ++going;
    }
    if (going == 0) return;
    std::vector<RowPtr> out;
    out.reserve(going);
    // The kept rows close up in place; the rows that go leave the list
    // before their records are freed.
    size_t kept = 0;
    int selected = -1;
    bool selectionGone = false;
    parentGoing = false;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const bool child = rows_[r]->child_;
        const bool drop = gone[r] || (child && parentGoing);
        if (!child) parentGoing = drop;
        if (static_cast<int>(r) == selected_) {
            selectionGone = drop;
            if (!drop) selected = static_cast<int>(kept);
        }
        if (drop) {
            out.push_back(std::move(rows_[r]));
        } else {
            if (kept != r) rows_[kept] = std::move(rows_[r]);
            ++kept;
        }
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
    ++shape_;
    selected_ = selected;
    visibleStale_ = true;
    RowsChanged();
    if (selectionGone) SelectionChanged();
}

void TreeListModel::Clear() {
    std::vector<RowPtr> gone = std::move(rows_);
    rows_.clear();
    ++shape_;
    visible_.clear();
    visibleStale_ = false;
    const bool hadSelection = selected_ >= 0;
    selected_ = -1;
    if (gone.empty()) return;
    RowsChanged();
    if (hadSelection) SelectionChanged();
    gone.clear();
    if (rows_.empty()) pool_.FreeAll();   // a long list's rows go with it
}

void TreeListModel::SetText(int index, int column, std::wstring text) {
    if (column < 0) throw std::out_of_range("tree list column out of range");
    TreeListRow& row = At(index);
    if (column >= row.TextCount()) row.texts_.resize(column + 1);
    row.texts_[column] = std::move(text);
    RowChanged(index);
}

void TreeListModel::SetImage(int index, int image) {
    At(index).image_ = image;
    RowChanged(index);
}

void TreeListModel::SetSafety(int index, TreeListSafety safety) {
    At(index).safety_ = safety;
    RowChanged(index);
}

void TreeListModel::SetChecked(int index, bool checked) {
    TreeListRow& row = At(index);
    if (row.checked_ == checked) return;
    row.checked_ = checked;
    RowChanged(index);
}

void TreeListModel::SetCheckBoxVisible(int index, bool visible) {
    At(index).checkBox_ = visible;
    RowChanged(index);
}

void TreeListModel::SetHidden(int index, bool hidden) {
    TreeListRow& row = At(index);
    if (row.hidden_ == hidden) return;
    row.hidden_ = hidden;
    visibleStale_ = true;
    // Only hiding the selected row, or its parent, ends the selection; the
    // list of shown rows is made again once, when it is next asked for.
    const bool selectionGone =
        hidden && selected_ >= 0 &&
        (selected_ == index || (!row.child_ && selected_ > index && selected_ < GroupEnd(index)));
    if (selectionGone) selected_ = -1;
    RowsChanged();
    if (selectionGone) SelectionChanged();
}

void TreeListModel::SetData(int index, RowData data) {
    RowData old = std::exchange(At(index).data_, std::move(data));
    RowChanged(index);
}

// Not shown, so nothing is reported.
void TreeListModel::SetTag(int index, int tag) { At(index).tag_ = tag; }

int TreeListModel::ParentOf(int index) const {
    if (!Row(index).child_) return -1;
    int p = index - 1;
    while (p >= 0 && rows_[p]->child_) --p;
    return p;
}

int TreeListModel::ChildCount(int index) const {
    return Row(index).child_ ? 0 : GroupEnd(index) - index - 1;
}

int TreeListModel::VisibleCount() const {
    if (visibleStale_) {
        visible_.clear();
        bool parentShown = true;
        for (int i = 0; i < Count(); ++i) {
            const TreeListRow& r = *rows_[i];
            const bool shown = !r.hidden_ && (!r.child_ || parentShown);
            if (!r.child_) parentShown = shown;
            if (shown) visible_.push_back(i);
        }
        visibleStale_ = false;
    }
    return static_cast<int>(visible_.size());
}

int TreeListModel::VisibleToModel(int visibleIndex) const noexcept {
    return visibleIndex >= 0 && visibleIndex < VisibleCount() ? visible_[visibleIndex] : -1;
}

int TreeListModel::ModelToVisible(int index) const noexcept {
    VisibleCount();
    auto it = std::lower_bound(visible_.begin(), visible_.end(), index);
    return it != visible_.end() && *it == index ? static_cast<int>(it - visible_.begin()) : -1;
}

int TreeListModel::CountChecked() const noexcept {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const RowPtr& r) { return r->checked_; }));
}

void TreeListModel::Select(int index) {
    if (index >= 0) Row(index);   // std::out_of_range
    const int next = index >= 0 && ShownByMarks(index) ? index : -1;
    if (next == selected_) return;
    selected_ = next;
    SelectionChanged();
}

bool TreeListModel::ShownByMarks(int index) const noexcept {
    const TreeListRow& row = *rows_[index];
    if (row.hidden_) return false;
    if (!row.child_) return true;
    int parent = index - 1;
    while (parent >= 0 && rows_[parent]->child_) --parent;
    return parent < 0 || !rows_[parent]->hidden_;
}

int TreeListModel::CompareText(const std::wstring& x, const std::wstring& y) noexcept {
    const int r = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.c_str(), static_cast<int>(x.size()),
                                   y.c_str(), static_cast<int>(y.size()));
    return r == 0 ? x.compare(y) : r - CSTR_EQUAL;
}

namespace {
// Compared byte by byte, two keys order their texts as CompareText does: a
// long list is sorted with one call to the system per row, not per comparison.
std::string SortKey(const std::wstring& text) {
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int length = static_cast<int>(text.size());
    std::string key(
        static_cast<size_t>(std::max(0, ::LCMapStringW(LOCALE_USER_DEFAULT, flags, text.c_str(), length, nullptr, 0))),
        '\0');
    if (key.empty() || !::LCMapStringW(LOCALE_USER_DEFAULT, flags, text.c_str(), length,
                                       reinterpret_cast<wchar_t*>(key.data()), static_cast<int>(key.size())))
        key.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return key;
}

// Asks keepGoing once every so many items of work: a long sort lets the
// window answer between its slices.
class TSortSteps {
public:
    explicit TSortSteps(const std::function<bool()>& keepGoing) : keepGoing_(keepGoing) {}
    bool Done(size_t items) {
        done_ += items;
        if (done_ < kItemsPerLook || !keepGoing_) return true;
        done_ = 0;
        return keepGoing_();
    }

private:
    static constexpr size_t kItemsPerLook = 4096;
    const std::function<bool()>& keepGoing_;
    size_t done_ = 0;
};

// A stable sort of row indexes: slices sorted one by one, then merged in
// pairs, with a look at the window every few thousand items. False when
// told to stop; the indexes are then in no particular order.
template <typename Less>
bool SortInSlices(int* items, size_t n, Less less, TSortSteps& steps, std::vector<int>& scratch) {
    constexpr size_t kSlice = 2048;
    for (size_t at = 0; at < n; at += kSlice) {
        const size_t end = std::min(at + kSlice, n);
        std::stable_sort(items + at, items + end, less);
        if (!steps.Done(end - at)) return false;
    }
    if (n <= kSlice) return true;
    scratch.resize(n);
    int* from = items;
    int* to = scratch.data();
    for (size_t width = kSlice; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t a = lo, b = mid, out = lo;
            // Among equals the left run's item comes first: the merge is stable.
            while (a < mid && b < hi) {
                to[out++] = less(from[b], from[a]) ? from[b++] : from[a++];
                if ((out & 1023) == 0 && !steps.Done(1024)) return false;
            }
            while (a < mid) to[out++] = from[a++];
            while (b < hi) to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    if (from != items) std::copy(from, from + n, items);
    return true;
}

} // namespace

bool TreeListModel::Sort(int column, bool ascending, const TreeListCompare& compare,
                         const std::function<bool()>& keepGoing) {
    // Each row's key once: a row source makes its texts on demand.
    constexpr int kRowsPerLook = 256;
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (int i = 0; i < Count(); ++i) {
        if (keepGoing && i % kRowsPerLook == 0 && !keepGoing()) return false;
        keys.push_back(SortKey(Text(i, column)));
    }
    auto cmp = [&](int a, int b) {
        const int order = keys[a].compare(keys[b]);
        const int text = order < 0 ? -1 : (order > 0 ? 1 : 0);
        return compare ? compare(*rows_[a], *rows_[b], text) : text;
    };
    // Descending swaps the operands instead of negating the result, so
    // ties (and comparers that answer 1 for equal rows) keep their order.
    auto less = [&](int a, int b) { return ascending ? cmp(a, b) < 0 : cmp(b, a) < 0; };

    // Sorting works on indexes: a comparer that throws, or a stop, leaves
    // the list as it was. Top-level rows among themselves (each taking its
    // children along); the children of a parent follow it in `order`, and
    // are sorted there among themselves.
    // ends[p]: the index after parent p's last child.
    std::vector<int> parents, order(rows_.size()), ends(rows_.size()), scratch;
    for (int i = 0; i < Count(); ++i) {
        order[static_cast<size_t>(i)] = i;
        if (!rows_[i]->child_ || parents.empty()) {
            if (!parents.empty()) ends[static_cast<size_t>(parents.back())] = i;
            parents.push_back(i);
        }
    }
    if (!parents.empty()) ends[static_cast<size_t>(parents.back())] = Count();
    TSortSteps steps(keepGoing);
    if (!SortInSlices(parents.data(), parents.size(), less, steps, scratch)) return false;
    for (int p : parents) {
        const int children = ends[static_cast<size_t>(p)] - p - 1;
        if (children > 1 &&
            !SortInSlices(&order[static_cast<size_t>(p + 1)], static_cast<size_t>(children), less, steps, scratch))
            return false;
    }
    // Freeing the keys takes a while on a long list: before the last look.
    keys = {};
    if (keepGoing && !keepGoing()) return false;

    std::vector<RowPtr> sorted;
    sorted.reserve(rows_.size());
    int selected = -1;
    auto take = [&](int from) {
        if (from == selected_) selected = static_cast<int>(sorted.size());
        sorted.push_back(std::move(rows_[from]));
    };
    for (int p : parents) {
        take(p);
        for (int c = p + 1; c < ends[static_cast<size_t>(p)]; ++c) take(order[static_cast<size_t>(c)]);
    }
    rows_ = std::move(sorted);
    ++shape_;
    selected_ = selected;
    visibleStale_ = true;
    RowsChanged();
    return true;
}

void TreeListModel::BeginUpdate() {
    if (updateDepth_++ == 0 && observer_) observer_->UpdateStarted();
}

void TreeListModel::EndUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    const bool rows = std::exchange(pendingRows_, false);
    const bool selection = std::exchange(pendingSelection_, false);
    if (!observer_) return;
    observer_->UpdateEnded();
    if (rows) observer_->RowsChanged();
    if (selection) observer_->SelectionChanged();
}

void TreeListModel::RowsChanged() {
    if (Updating()) pendingRows_ = true;
    else if (observer_) observer_->RowsChanged();
}

void TreeListModel::RowChanged(int index) {
    if (Updating()) pendingRows_ = true;
    else if (observer_) observer_->RowChanged(index);
}

void TreeListModel::SelectionChanged() {
    if (Updating()) pendingSelection_ = true;
    else if (observer_) observer_->SelectionChanged();
}

} // namespace kv
