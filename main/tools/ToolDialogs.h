#pragma once
// What the tools' pages ask and tell through the program's dialogs: the
// Yes/No question titled with the application's caption, the notice, the
// language file's messages and captions, and the please-wait window for one step.
#include <initializer_list>
#include <string>
#include <string_view>

#include "logic/Notice.h"

namespace kv::ui {
class TComponent;
class TForm;
}

namespace kvn {

// The message of the language file, each "%s" filled in turn.
std::wstring Msg(std::wstring_view key, std::initializer_list<std::wstring_view> args = {});
// The caption the language file gives a component.
std::wstring Text(std::wstring_view component);
// The application's caption, the title of the program's questions.
std::wstring AppCaption();
// The question picture with Yes and No; true only for Yes.
bool AskYesNo(kv::ui::TComponent& owner, const std::wstring& text);
// A notice with the application's title and OK: a warning, or under the
// sign given (information for success, warning, error).
void Notice(kv::ui::TComponent& owner, const std::wstring& text);
void Notice(kv::ui::TComponent& owner, const std::wstring& text, TSign sign);
void Notice(kv::ui::TComponent& owner, const TNotice& notice);

// Asked inside a job's scope: the window is closing or the program ending
// (a close the job holds, a quit, the session's end), so there is nothing
// left to tell the user.
bool WindowClosing(kv::ui::TForm& form);

// The ZIP file box (an existing folder; the file need not exist), starting
// at a name; empty when cancelled.
std::wstring AskZipFile(kv::ui::TForm& owner, const std::wstring& start);

// The please-wait window with the delete animation and no Cancel, shown for
// the life of the object and closed however the step ends. It pumps nothing:
// the job scope around the step does.
class TWaitWindow {
public:
    explicit TWaitWindow(const std::wstring& text);
    ~TWaitWindow();
    TWaitWindow(const TWaitWindow&) = delete;
    TWaitWindow& operator=(const TWaitWindow&) = delete;
};

} // namespace kvn
