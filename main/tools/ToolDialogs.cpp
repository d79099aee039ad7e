/*
 * Shared helpers for the tool pages: message and caption texts from the current language, the
 * yes/no and notice boxes, a ZIP file-open box, a test for a closing window, and a please-wait
 * window bound to a scope.
 */
#include "tools/ToolDialogs.h"

#include <windows.h>
#include <commdlg.h>

#include <cwchar>
#include <iterator>

#include "core/Language.h"
#include "ui/Application.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/PleaseWaitForm.h"

using namespace kv::ui;

namespace kvn {

namespace {
constexpr int kQuestionIcon = 1, kYesNoButtons = 4, kYes = 6;
} // namespace

std::wstring Msg(std::wstring_view key, std::initializer_list<std::wstring_view> args) {
    const std::wstring text = kv::CurrentLanguage().GetMessage(key);
    // Without arguments the message text is returned as stored, without going through FormatMsg.
    return args.size() == 0 ? text : kv::FormatMsg(text, args);
}

std::wstring Text(std::wstring_view component) { return kv::CurrentLanguage().GetComponentText(component, L"Caption"); }

std::wstring AppCaption() { return Text(L"Application"); }

bool AskYesNo(TComponent& owner, const std::wstring& text) {
    return ShowFlatMessage(&owner, AppCaption(), text, kQuestionIcon, kYesNoButtons) == kYes;
}

// The notice without a sign is always shown as a warning.
void Notice(TComponent& owner, const std::wstring& text) { FlatWarning(&owner, text); }

void Notice(TComponent& owner, const std::wstring& text, TSign sign) {
    // Information maps to miInformation and Error to miStop. Any other sign falls back to
    // miExclamation.
    const TMsgIcon icon = sign == TSign::Information ? miInformation : sign == TSign::Error ? miStop : miExclamation;
    FlatNotice(&owner, text, icon);
}

void Notice(TComponent& owner, const TNotice& notice) { Notice(owner, notice.text, notice.sign); }

bool WindowClosing(TForm& form) {
    // True when the form is holding a close, the application is terminating, or the session is
    // ending.
    return form.BusyState().CloseHeld() || Application().Terminated() || Application().SessionEnding();
}

std::wstring AskZipFile(TForm& owner, const std::wstring& start) {
    wchar_t file[MAX_PATH * 4] = L"";
    // wcsncpy copies at most size-1 characters, and the last element stays zero from the
    // initializer. A long start path is therefore cut but still terminated.
    wcsncpy(file, start.c_str(), std::size(file) - 1);
    const std::wstring title = Text(L"ZipOpenDialog");
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner.Handle();
    ofn.lpstrFilter = L"ZIP Files(*.zip)\0*.zip\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = static_cast<DWORD>(std::size(file));
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = L"zip";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // Returns empty on Cancel or failure.
    return ::GetOpenFileNameW(&ofn) ? std::wstring(file) : std::wstring();
}

// Does nothing when there is no please-wait form. The destructor checks for it again before
// closing.
TWaitWindow::TWaitWindow(const std::wstring& text) {
    if (frmPleaseWait) frmPleaseWait->ShowWait(text, false);
}

TWaitWindow::~TWaitWindow() {
    // The close runs through GuardedCall because it happens inside a destructor.
    if (frmPleaseWait) GuardedCall([] { frmPleaseWait->Close(); });
}

} // namespace kvn
