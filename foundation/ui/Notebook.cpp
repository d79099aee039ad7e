/*
 * Keeps a notebook's pages in pages_, with index_ naming the shown page or -1 when none is shown.
 * AddPage appends a page, and SetPageIndex swaps which page is visible and fires OnPageChanged. A
 * page's destructor removes it from its parent notebook and shifts index_ so it still names the
 * same page.
 */
#include "ui/Notebook.h"

#include <algorithm>

#include "core/Strings.h"
#include "ui/Application.h"

namespace kv::ui {

TPage::~TPage() {
    if (auto* book = dynamic_cast<TNotebook*>(Parent())) {
        auto& pages = book->pages_;
        auto it = std::find(pages.begin(), pages.end(), this);
        if (it != pages.end()) {
            int index = static_cast<int>(it - pages.begin());
            pages.erase(it);
            // For example, with pages A, B, C and index_ 2, deleting B (index 1) makes index_ 1,
            // which is still C. Deleting the shown page leaves no page shown (-1).
            if (book->index_ == index) book->index_ = -1;
            else if (book->index_ > index) --book->index_;
        }
    }
}

TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 150, 150); }

TPage* TNotebook::AddPage(std::wstring name) {
    auto* page = new TPage(this);
    page->pageName_ = std::move(name);
    // Only the first page starts visible. Later pages stay hidden, with their child windows
    // deferred, until SetPageIndex shows them.
    page->SetVisible(pages_.empty());
    page->SetAlign(alClient);
    page->SetParent(this);
    pages_.push_back(page);
    if (index_ < 0) index_ = 0;
    return page;
}

TPage* TNotebook::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TNotebook::PageIndexOf(std::wstring_view name) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (SameText(pages_[i]->pageName_, name)) return static_cast<int>(i);
    return -1;
}

TPage* TNotebook::Page(std::wstring_view name) const { return Page(PageIndexOf(name)); }

std::vector<std::wstring> TNotebook::PageNames() const {
    std::vector<std::wstring> names;
    for (TPage* p : pages_) names.push_back(p->pageName_);
    return names;
}

void TNotebook::SetPageIndex(int index) {
    if (index == index_ || index < 0 || index >= PageCount()) return;
    // Page returns nullptr while index_ is -1, so there may be no old page to hide.
    TPage* old = Page(index_);
    TPage* now = pages_[static_cast<size_t>(index)];
    index_ = index;
    now->SetVisible(true);
    now->BringToFront();
    if (old) old->SetVisible(false);
    Fire(OnPageChanged, this);
}

std::wstring TNotebook::ActivePage() const {
    TPage* p = Page(index_);
    return p ? p->pageName_ : std::wstring();
}

void TNotebook::SetActivePage(std::wstring_view name) { SetPageIndex(PageIndexOf(name)); }

} // namespace kv::ui
