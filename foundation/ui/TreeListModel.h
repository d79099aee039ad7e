#pragma once
// Rows of a tree list: texts per column, picture, check mark, safety picture,
// a Tag number, row data, two levels (parent rows with child rows) and hidden rows. Every
// walk and deletion runs here, by model index (hidden rows included); the
// window only shows the rows that are not hidden.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kv {

// The record a row carries: either owned (freed when the row goes, the list
// is cleared or the data replaced) or only referred to.
class RowData {
public:
    RowData() noexcept = default;
    template <typename T>
    static RowData Owned(std::unique_ptr<T> record) {
        return RowData(record.release(), [](void* p) { delete static_cast<T*>(p); }, &typeid(T));
    }
    template <typename T>
    static RowData Borrowed(T* record) noexcept {
        return RowData(record, nullptr, &typeid(T));
    }
    ~RowData() { reset(); }
    RowData(RowData&& o) noexcept
        : ptr_(std::exchange(o.ptr_, nullptr)), deleter_(std::exchange(o.deleter_, nullptr)),
          type_(std::exchange(o.type_, nullptr)) {}
    RowData& operator=(RowData&& o) noexcept {
        if (this != &o) {
            RowData old(std::move(*this));
            ptr_ = std::exchange(o.ptr_, nullptr);
            deleter_ = std::exchange(o.deleter_, nullptr);
            type_ = std::exchange(o.type_, nullptr);
        }
        return *this;
    }
    RowData(const RowData&) = delete;
    RowData& operator=(const RowData&) = delete;

    // The record when it was stored as a T, else null.
    template <typename T>
    T* Get() const noexcept {
        return (ptr_ && type_ && *type_ == typeid(T)) ? static_cast<T*>(ptr_) : nullptr;
    }
    bool Owns() const noexcept { return ptr_ && deleter_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    void reset() noexcept {
        void* p = std::exchange(ptr_, nullptr);
        auto d = std::exchange(deleter_, nullptr);
        type_ = nullptr;
        if (p && d) d(p);
    }

private:
    RowData(void* p, void (*d)(void*), const std::type_info* t) noexcept : ptr_(p), deleter_(d), type_(t) {}
    void* ptr_ = nullptr;
    void (*deleter_)(void*) = nullptr;
    const std::type_info* type_ = nullptr;
};

enum class TreeListSafety { None = 0, Safe, Warning, Critical };

// A row's picture that the list's row source gives when the row is first
// shown (see TreeListRowSource).
constexpr int kTreeListImageLater = -2;

// Safety picture for the rating 0 safe, 1 warning, 2 critical; None otherwise.
TreeListSafety SafetyFromLevel(int level) noexcept;

class TreeListRow {
public:
    // The row's own texts: column 0 is its main text, column 1 the first
    // extra column... A row without texts of its own shows the texts of the
    // list's row source (TreeListModel::Text).
    const std::wstring& Text(int column = 0) const noexcept;
    int TextCount() const noexcept { return static_cast<int>(texts_.size()); }
    int Image() const noexcept { return image_; }
    TreeListSafety Safety() const noexcept { return safety_; }
    bool Checked() const noexcept { return checked_; }
    bool CheckBoxVisible() const noexcept { return checkBox_; }
    bool Hidden() const noexcept { return hidden_; }
    bool IsChild() const noexcept { return child_; }
    // The caller's number for the row (a selector row's page, for instance).
    int Tag() const noexcept { return tag_; }
    template <typename T>
    T* Data() const noexcept { return data_.Get<T>(); }
    bool OwnsData() const noexcept { return data_.Owns(); }

private:
    friend class TreeListModel;
    std::vector<std::wstring> texts_;
    mutable int image_ = -1;   // kTreeListImageLater until the source was asked
    TreeListSafety safety_ = TreeListSafety::None;
    bool checked_ = false;
    bool checkBox_ = true;
    bool hidden_ = false;
    bool child_ = false;
    int tag_ = 0;
    RowData data_;
};

// What a new row starts with.
struct TreeListNewRow {
    std::vector<std::wstring> texts;   // main text, then the extra columns; none: the row source's
    int image = -1;                    // or kTreeListImageLater
    TreeListSafety safety = TreeListSafety::None;
    bool checked = false;
    bool checkBox = true;
    int tag = 0;
    RowData data;
};

// Three-way comparison (<0, 0, >0). `textResult` is the list's own answer
// (the column texts compared without regard to case); return it to keep it.
using TreeListCompare = std::function<int(const TreeListRow& a, const TreeListRow& b, int textResult)>;

// Texts and pictures a list's owner gives for its rows instead of storing
// them: a list of many rows is filled with their records alone, and only
// the rows on screen (or a sort, or a search by text) ask for texts.
struct TreeListRowSource {
    // The text of a row without texts of its own.
    std::function<std::wstring(const TreeListRow& row, int column)> text;
    // The picture of a row added with kTreeListImageLater, asked once.
    std::function<int(const TreeListRow& row)> image;
};

// The window side of the list hears of changes through this. Inside an update
// bracket nothing but UpdateStarted/UpdateEnded is reported; what changed
// meanwhile is reported as one RowsChanged after UpdateEnded.
class TreeListObserver {
public:
    virtual void UpdateStarted() {}
    virtual void UpdateEnded() {}
    virtual void RowsChanged() = 0;             // rows added, removed, hidden, reordered
    virtual void RowChanged(int index) = 0;     // texts, picture or marks of one row
    virtual void SelectionChanged() = 0;
protected:
    ~TreeListObserver() = default;
};

class TreeListModel {
public:
    TreeListModel() = default;
    ~TreeListModel();
    TreeListModel(const TreeListModel&) = delete;
    TreeListModel& operator=(const TreeListModel&) = delete;

    void SetObserver(TreeListObserver* observer) noexcept { observer_ = observer; }

    int Count() const noexcept { return static_cast<int>(rows_.size()); }
    // Room for that many rows, made at once (a long list filled in one go).
    void Reserve(int rows);
    const TreeListRow& Row(int index) const;               // std::out_of_range
    // What a row shows: its own texts, or the row source's when it has none;
    // its picture, asked of the row source the first time when it comes later.
    std::wstring Text(int index, int column) const;
    int Image(int index) const;
    void SetRowSource(TreeListRowSource source) { source_ = std::move(source); }
    int IndexOf(const TreeListRow* row) const noexcept;    // -1 when not in the list

    // Rows are added and inserted at the top level; a child goes after the
    // last child of its parent. All return the new row's index.
    int AddRow(TreeListNewRow row);
    // Inserts before row `index` (Count() appends); a top-level row cannot go
    // between a parent and its children (std::invalid_argument).
    int InsertRow(int index, TreeListNewRow row);
    int AddChild(int parent, TreeListNewRow row);
    // Removes the row; a parent row takes its children with it. Owned
    // records are freed once the rows are out of the list.
    void DeleteRow(int index);
    // Removes every row marked in `gone` (one mark per row, by index) in one
    // pass, as DeleteRow on each would; a parent takes its children along.
    // std::invalid_argument when the marks do not cover the list.
    void DeleteRows(const std::vector<bool>& gone);
    void Clear();

    void SetText(int index, int column, std::wstring text);
    void SetImage(int index, int image);
    void SetSafety(int index, TreeListSafety safety);
    void SetChecked(int index, bool checked);
    void SetCheckBoxVisible(int index, bool visible);
    // A hidden row stays in the list (and in every walk) but is not shown;
    // the children of a hidden parent are not shown either.
    void SetHidden(int index, bool hidden);
    void SetData(int index, RowData data);
    void SetTag(int index, int tag);

    int ParentOf(int index) const;   // -1 for a top-level row
    int ChildCount(int index) const;

    // Rows on screen: not hidden, and under a parent that is not hidden.
    int VisibleCount() const;
    int VisibleToModel(int visibleIndex) const noexcept;   // -1 when out of range
    int ModelToVisible(int index) const noexcept;          // -1 when not shown
    bool IsShown(int index) const noexcept { return ModelToVisible(index) >= 0; }

    int CountChecked() const noexcept;

    // The selected (focused) row, -1 for none. A row that goes or is no
    // longer shown stops being selected.
    int Selected() const noexcept { return selected_; }
    void Select(int index);   // -1 clears

    // Stable sort by one column: top-level rows among themselves (each
    // taking its children along), children within their parent. `keepGoing`
    // is asked every few rows while their texts are read; when it says no,
    // the order stays as it was and the answer is false.
    bool Sort(int column, bool ascending, const TreeListCompare& compare = {},
              const std::function<bool()>& keepGoing = {});
    // Texts as the list orders them: without regard to case.
    static int CompareText(const std::wstring& x, const std::wstring& y) noexcept;

    // No change is reported until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateDepth() const noexcept { return updateDepth_; }
    bool Updating() const noexcept { return updateDepth_ > 0; }

private:
    // Rows are made in blocks: a list of many rows costs few allocations. A
    // row that goes is emptied (its owned record freed) and made again later.
    class RowPool {
    public:
        TreeListRow* Make();
        void Release(TreeListRow* row) noexcept;
        void Reserve(size_t rows);
        void FreeAll() noexcept;   // only once no row is in use

    private:
        static constexpr size_t kBlockRows = 1024;
        std::vector<std::unique_ptr<TreeListRow[]>> blocks_;
        size_t usedInLast_ = kBlockRows;
        std::vector<TreeListRow*> free_;
    };
    struct RowReturn {
        RowPool* pool;
        void operator()(TreeListRow* row) const noexcept { pool->Release(row); }
    };
    using RowPtr = std::unique_ptr<TreeListRow, RowReturn>;
    TreeListRow& At(int index);
    int GroupEnd(int parent) const noexcept;   // index after the parent's last child
    int Insert(int at, TreeListNewRow row, int parent);   // parent -1: top level
    void RowsChanged();
    void RowChanged(int index);
    void SelectionChanged();
    // By the rows' marks alone, without the visible map.
    bool ShownByMarks(int index) const noexcept;

    RowPool pool_;   // first: outlives every row
    std::vector<RowPtr> rows_;
    int selected_ = -1;   // kept in step with every insertion, deletion and sort
    TreeListObserver* observer_ = nullptr;
    TreeListRowSource source_;
    int updateDepth_ = 0;
    bool pendingRows_ = false;
    bool pendingSelection_ = false;
    mutable std::vector<int> visible_;
    mutable bool visibleStale_ = false;
    // Counts every change of the rows' order or number.
    unsigned long long shape_ = 0;
    // Where the last AddChild's group ended, while the rows kept their shape.
    struct {
        int parent = -1;
        int end = -1;
        unsigned long long shape = 0;
    } childHint_;
};

} // namespace kv
