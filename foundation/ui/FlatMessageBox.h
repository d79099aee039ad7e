#pragma once
// The program's own message box: a flat form that sizes itself to its text,
// shows one of four pictures and one of the button sets, and answers with
// the modal result of the button pressed (see FlatMessageBoxLayout.h).
#include <optional>
#include <string>

#include "ui/FlatForm.h"
#include "ui/FlatMessageBoxLayout.h"

namespace kv::ui {

class TqeImageExpandButton;

class TfrmFlatMessageBox : public TFlatForm {
public:
    explicit TfrmFlatMessageBox(TComponent* owner);
    ~TfrmFlatMessageBox() override;

    // Text, picture (1 question, 2 information, 3 exclamation, 4 stop) and
    // button set; sizes the box and places what it shows.
    void Prepare(const std::wstring& caption, const std::wstring& text, int icon, int buttonSet);
    // The box's answer once its modal run ended: the pressed button's result,
    // Cancel when it was closed without one.
    int Answer() const { return FlatMessageResult(buttonSet_, pressed_); }

    TqeImageExpandButton& Button(MsgButton b) const;
    // Each button's click: its modal result ends the modal run.
    void btnClick(TComponent* sender);

private:
    int buttonSet_ = -1;
    std::optional<int> pressed_;
};

// While ShowFlatMessage shows a box, the box; nullptr otherwise.
extern TfrmFlatMessageBox* frmFlatMessageBox;

// Makes a box owned by owner (the application when none), shows it modally
// and destroys it; returns OK 1, Cancel 2, Yes 6, No 7, No to all 9 or
// Yes to all 10.
int ShowFlatMessage(TComponent* owner, const std::wstring& caption, const std::wstring& text, int icon,
                    int buttonSet);
// The pictures by the numbers ShowFlatMessage takes.
enum TMsgIcon : int { miQuestion = 1, miInformation = 2, miExclamation = 3, miStop = 4 };
// A notice: the application's title, the picture given, OK.
int FlatNotice(TComponent* owner, const std::wstring& text, TMsgIcon icon);
// A warning notice: the exclamation picture.
int FlatWarning(TComponent* owner, const std::wstring& text);

} // namespace kv::ui
