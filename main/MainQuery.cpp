// The state query: what the window shows, answered to automation that
// cannot see windowless controls (the program's window tests).
#include "MainForm.h"
#include "logic/WindowSetup.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {
template <size_t N>
LRESULT LoadedBits(const TfrmMain& form, const std::array<TPictureLoad, N>& group) {
    LRESULT bits = 0;
    for (size_t i = 0; i < N; ++i)
        if (!form.Get<TImage>(group[i].control).Picture().Empty()) bits |= LRESULT(1) << i;
    return bits;
}
} // namespace

LRESULT TfrmMain::AnswerQuery(WPARAM what, LPARAM arg) {
    switch (static_cast<TStateQuery>(what)) {
    case TStateQuery::Page:
        return MainNotebook->PageIndex();
    case TStateQuery::ScanMode:
        return ToolCode(nav_.ScanMode());
    case TStateQuery::Shown: {
        LRESULT flags = 0;
        if (btnBack->Visible()) flags |= sfBack;
        if (btnNext->Visible()) flags |= sfNext;
        if (Get<TControl>(kAreas[0].quickIcon).Visible()) flags |= sfQuickNav;
        if (btnScanStatictics->Visible()) flags |= sfStatistics;
        for (size_t i = 0; i < kAreas.size(); ++i)
            if (Get<TControl>(kAreas[i].bevel).Visible()) flags |= sfBevel0 << i;
        return flags;
    }
    case TStateQuery::Title: {
        std::wstring title = labActivePage->Caption();
        return title.empty() ? 0 : ::GlobalAddAtomW(title.substr(0, 255).c_str());
    }
    case TStateQuery::BigPictures:
        return LoadedBits(*this, kAreaToolPictures);
    case TStateQuery::SmallPictures:
        return LoadedBits(*this, kQuickNavIcons);
    case TStateQuery::Background:
        return MainImage->Picture().Empty() ? 0 : 1;
    case TStateQuery::ResultRows:
        return results_->List().Rows().Count();
    case TStateQuery::DuplicateGroups:
        return Get<TTreeList>(L"lvDuplicatesScanResults").Rows().Count();
    case TStateQuery::ResultHas: {
        wchar_t path[256] = {};
        const UINT n = ::GlobalGetAtomNameW(static_cast<ATOM>(arg), path, 256);
        const kv::TreeListModel& rows = results_->List().Rows();
        for (int i = 0; i < rows.Count(); ++i)
            if (const TFile* f = rows.Row(i).Data<TFile>();
                f && n && ::lstrcmpiW(f->FullPath().c_str(), path) == 0)
                return 1;
        return 0;
    }
    case TStateQuery::MessageText: {
        if (!frmFlatMessageBox || !frmFlatMessageBox->Visible()) return 0;
        const std::wstring text = frmFlatMessageBox->Get<TLabel>(L"Label1").Caption();
        return text.empty() ? 0 : ::GlobalAddAtomW(text.substr(0, 255).c_str());
    }
    case TStateQuery::WindowIcons: {
        HWND window = arg ? reinterpret_cast<HWND>(arg) : HandleIfAllocated();
        DWORD pid = 0;
        if (!::IsWindow(window) || (::GetWindowThreadProcessId(window, &pid), pid != ::GetCurrentProcessId()))
            return -1;
        LRESULT bits = 0;
        if (::SendMessageW(window, WM_GETICON, ICON_BIG, 0)) bits |= 1;
        if (::SendMessageW(window, WM_GETICON, ICON_SMALL, 0)) bits |= 2;
        return bits;
    }
    }
    return -1;
}

} // namespace kvn
