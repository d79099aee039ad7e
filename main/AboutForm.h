#pragma once
// The about box: a plain window with the about picture and the program's
// name, purpose and version from the language file, made for one showing.
#include "ui/Form.h"

namespace kv::ui {
class TImage;
}

namespace kvn {

class TfrmAbout : public kv::ui::TForm {
public:
    explicit TfrmAbout(kv::ui::TComponent* owner);

protected:
    void CreateParams(kv::ui::TCreateParams& params) override;

private:
    void FormCreate();
    kv::ui::TImage* imgBG = nullptr;
};

} // namespace kvn
