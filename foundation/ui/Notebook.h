#pragma once
// A notebook of named pages, one shown at a time; programs switch pages by
// name. Page names are not component names (the pages have none).
#include <string>
#include <string_view>
#include <vector>

#include "ui/WinControl.h"

namespace kv::ui {

class TPage : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    ~TPage() override;
    const std::wstring& PageName() const { return pageName_; }

protected:
    // The windows of a page's controls are made when it is first shown.
    bool DefersChildWindows() const override { return !Visible(); }

private:
    friend class TNotebook;
    std::wstring pageName_;
};

class TNotebook : public TCustomControl {
public:
    explicit TNotebook(TComponent* owner);

    TPage* AddPage(std::wstring name);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TPage* Page(int index) const;
    TPage* Page(std::wstring_view name) const;   // nullptr when there is none
    int PageIndexOf(std::wstring_view name) const;
    std::vector<std::wstring> PageNames() const;

    int PageIndex() const { return index_; }
    // Shows the page; an index out of range or the current one changes nothing.
    void SetPageIndex(int index);
    std::wstring ActivePage() const;
    void SetActivePage(std::wstring_view name);   // unknown names change nothing

    TNotifyEvent OnPageChanged;

private:
    friend class TPage;
    std::vector<TPage*> pages_;
    int index_ = -1;
};

} // namespace kv::ui
