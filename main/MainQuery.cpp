// The state query: what the window shows, answered to automation that
// cannot see windowless controls (the program's window tests).
#include "MainForm.h"
#include "logic/WindowSetup.h"
#include "ui/BitmapProgress.h"
#include "ui/FlatMessageBox.h"
#include "ui/GraphicControls.h"
#include "ui/Menu.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

// Returns the atom's name as a string. GlobalGetAtomNameW returns the number of characters it
// copied, or 0 for an unknown atom, so an unknown atom gives an empty string instead of an error.
// A name holds at most 255 characters, so the 256-character buffer always has room for the
// terminator.
std::wstring AtomText(LPARAM atom) {
    wchar_t text[256] = {};
    const UINT n = ::GlobalGetAtomNameW(static_cast<ATOM>(atom), text, 256);
    return std::wstring(text, n);
}

// Whether the window's font is a fixed-pitch face the system has: the face
// the system chose for it is the one asked for, and its cells are of one width.
bool FixedPitchFaceOf(HWND window) {
    // WM_GETFONT answers null for a window that uses the system font, and that case counts as not
    // fixed-pitch.
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW asked{};
    if (!font || !::GetObjectW(font, sizeof asked, &asked)) return false;
    // The font is selected into the window's own device context, so the metrics and face read
    // below are those of the font the system actually matched. The previous object goes back in
    // before the context is released.
    HDC dc = ::GetDC(window);
    const HGDIOBJ before = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    wchar_t chosen[LF_FACESIZE] = {};
    // Both reads have to succeed, otherwise the answer is false.
    const bool read = ::GetTextMetricsW(dc, &tm) && ::GetTextFaceW(dc, LF_FACESIZE, chosen) > 0;
    ::SelectObject(dc, before);
    ::ReleaseDC(window, dc);
    // The flag is set for a variable pitch, despite its name.
    return read && !(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) && ::lstrcmpiW(chosen, asked.lfFaceName) == 0;
}

// Sets bit i when entry i's image holds a picture. For example, entries 0 and 2 loaded and entry 1
// missing gives 0b101, which is 5. N has to stay below the bit width of LRESULT so that each entry
// gets its own bit.
template <size_t N>
LRESULT LoadedBits(const TfrmMain& form, const std::array<TPictureLoad, N>& group) {
    LRESULT bits = 0;
    for (size_t i = 0; i < N; ++i)
        if (!form.Get<TImage>(group[i].control).Picture().Empty()) bits |= LRESULT(1) << i;
    return bits;
}
} // namespace

// Each query code picks a case. The argument carries an atom, a window handle or a text offset,
// depending on the case. Codes that no case handles end at the -1 at the bottom.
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
        // The whole quick-navigation strip is judged by the first area's icon alone.
        if (Get<TControl>(kAreas[0].quickIcon).Visible()) flags |= sfQuickNav;
        if (btnScanStatictics->Visible()) flags |= sfStatistics;
        // Each area shifts sfBevel0 by its index. With area 2's bevel visible, the value is 16 <<
        // 2 = 64.
        for (size_t i = 0; i < kAreas.size(); ++i)
            if (Get<TControl>(kAreas[i].bevel).Visible()) flags |= sfBevel0 << i;
        return flags;
    }
    case TStateQuery::Title: {
        std::wstring title = labActivePage->Caption();
        // The title is cut to 255 characters because that is the longest atom name. An empty title
        // answers 0, which is never a valid atom.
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
    case TStateQuery::StartStepsLeft:
        return static_cast<LRESULT>(start_.Left());
    case TStateQuery::TitleAccent:
        return Get<TControl>(L"shpTitleAccent").Visible() ? 1 : 0;
    case TStateQuery::ResultHas: {
        wchar_t path[256] = {};
        // An unknown atom gives n == 0, and then no row matches. Rows that carry no TFile are
        // skipped, and paths are compared without regard to case.
        const UINT n = ::GlobalGetAtomNameW(static_cast<ATOM>(arg), path, 256);
        const kv::TreeListModel& rows = results_->List().Rows();
        for (int i = 0; i < rows.Count(); ++i)
            if (const TFile* f = rows.Row(i).Data<TFile>();
                f && n && ::lstrcmpiW(f->FullPath().c_str(), path) == 0)
                return 1;
        return 0;
    }
    // Menu items are not controls, so they are checked separately. A name that matches neither, or
    // matches nothing at all, answers -1.
    case TStateQuery::ControlShown: {
        TComponent* c = FindComponent(AtomText(arg));
        if (auto* control = dynamic_cast<TControl*>(c)) return control->Visible() ? 1 : 0;
        if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->Visible() ? 1 : 0;
        return -1;
    }
    case TStateQuery::ControlCaption: {
        auto* control = dynamic_cast<TControl*>(FindComponent(AtomText(arg)));
        const std::wstring caption = control ? control->Caption() : std::wstring();
        return caption.empty() ? 0 : ::GlobalAddAtomW(caption.substr(0, 255).c_str());
    }
    case TStateQuery::BarMax:
    case TStateQuery::BarPosition: {
        auto* bar = dynamic_cast<TBitmapProgress*>(FindComponent(AtomText(arg)));
        if (!bar || !bar->Visible()) return -1;
        // BarMax and BarPosition share this case; the query code itself picks which value to
        // return.
        return static_cast<LRESULT>(static_cast<TStateQuery>(what) == TStateQuery::BarMax ? bar->Max()
                                                                                          : bar->Position());
    }
    case TStateQuery::FixedPitchFont: {
        HWND window = reinterpret_cast<HWND>(arg);
        DWORD pid = 0;
        // The handle comes from outside, so it is used only when it is a live window of this
        // process. The comma expression fills pid before the comparison.
        if (!::IsWindow(window) || (::GetWindowThreadProcessId(window, &pid), pid != ::GetCurrentProcessId()))
            return -1;
        return FixedPitchFaceOf(window) ? 1 : 0;
    }
    case TStateQuery::MessageIcon:
        if (!frmFlatMessageBox) return 0;
        // The icon images are tried in order from 1 to 4, and the first visible one answers.
        for (int icon = 1; icon <= 4; ++icon)
            if (frmFlatMessageBox->Get<TImage>(MsgIconImageName(icon)).Visible()) return icon;
        return 0;
    case TStateQuery::MessageText: {
        if (!frmFlatMessageBox) return 0;
        // An atom holds 255 characters: a longer text is asked for from an offset.
        const std::wstring text = frmFlatMessageBox->Get<TLabel>(L"Label1").Caption();
        // The offset lets the caller page through a long text. For a 600-character text, offsets
        // 0, 255 and 510 return 255, 255 and 90 characters, and offset 600 returns 0.
        const size_t from = static_cast<size_t>(arg);
        return from >= text.size() ? 0 : ::GlobalAddAtomW(text.substr(from, 255).c_str());
    }
    case TStateQuery::WindowIcons: {
        // An argument of 0 means the main window. If its handle is not allocated yet, IsWindow
        // fails and the answer is -1.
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
