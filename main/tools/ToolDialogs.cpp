#include "tools/ToolDialogs.h"

#include "core/Language.h"
#include "ui/Application.h"
#include "ui/FlatMessageBox.h"
#include "ui/PleaseWaitForm.h"

using namespace kv::ui;

namespace kvn {

namespace {
constexpr int kQuestionIcon = 1, kYesNoButtons = 4, kYes = 6;
}

std::wstring Msg(std::wstring_view key, std::initializer_list<std::wstring_view> args) {
    const std::wstring text = kv::CurrentLanguage().GetMessage(key);
    return args.size() == 0 ? text : kv::FormatMsg(text, args);
}

std::wstring Text(std::wstring_view component) { return kv::CurrentLanguage().GetComponentText(component, L"Caption"); }

std::wstring AppCaption() { return Text(L"Application"); }

bool AskYesNo(TComponent& owner, const std::wstring& text) {
    return ShowFlatMessage(&owner, AppCaption(), text, kQuestionIcon, kYesNoButtons) == kYes;
}

void Notice(TComponent& owner, const std::wstring& text) { FlatWarning(&owner, text); }

TWaitWindow::TWaitWindow(const std::wstring& text) {
    if (frmPleaseWait) frmPleaseWait->ShowWait(text, false);
}

TWaitWindow::~TWaitWindow() {
    if (frmPleaseWait) GuardedCall([] { frmPleaseWait->Close(); });
}

} // namespace kvn
