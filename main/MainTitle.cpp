// The page title and the accent line under it: the line is as wide as the
// title's text, and an empty or blank title (the main menu page's is one
// blank) has none.
#include "MainForm.h"
#include "core/Strings.h"
#include "ui/GraphicControls.h"

using namespace kv::ui;

namespace kvn {

void TfrmMain::SetPageTitle(const std::wstring& text) {
    labActivePage->SetCaption(text);
    auto& accent = Get<TShape>(L"shpTitleAccent");
    accent.SetColor(labActivePage->Font().Color());
    accent.SetBounds(labActivePage->Left(), accent.Top(), labActivePage->TextSize().cx, accent.Height());
    accent.SetVisible(!kv::Trim(text).empty());
}

} // namespace kvn
