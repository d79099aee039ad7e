/*
 * Fills the page and tool title tables once from language messages and answers lookups, falling
 * back from a page's own title to its tool's.
 */
#include "logic/Titles.h"

namespace kvn {

namespace {
// A shared empty string lets lookups return a reference even for an index outside the tables.
const std::wstring kNoTitle;
}

TTitleTables TTitleTables::Load(const kv::TLanguage& language) {
    TTitleTables t;
    for (int i = 0; i < kPageCount; ++i)
        if (!kPageTitleKeys[i].empty()) t.pages_[i] = language.GetMessage(kPageTitleKeys[i]);
    // Set after the loop, because the main menu page has an empty key and its title comes from the
    // constant.
    t.pages_[PageIndex(TPage::MainForm)] = std::wstring(kMainFormTitle);
    for (int i = 0; i < kToolCodeCount; ++i)
        if (!kToolTitleKeys[i].empty()) t.tools_[i] = language.GetMessage(kToolTitleKeys[i]);
    return t;
}

const std::wstring& TTitleTables::PageTitle(TPage page) const {
    int i = PageIndex(page);
    return i < kPageCount ? pages_[i] : kNoTitle;
}

const std::wstring& TTitleTables::ToolTitle(TScanMode mode) const {
    int i = ToolCode(mode);
    return i < kToolCodeCount ? tools_[i] : kNoTitle;
}

const std::wstring& TTitleTables::TitleFor(TPage page, TScanMode mode) const {
    const std::wstring& own = PageTitle(page);
    return own.empty() ? ToolTitle(mode) : own;
}

} // namespace kvn
