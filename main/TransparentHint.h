#pragma once
// The program's hint window: a translucent one where the system can blend
// windows, a plain one elsewhere.
#include <memory>

#include "ui/Hint.h"

namespace kvn {

class TTransparentHint : public kv::ui::THintWindow {
public:
    static constexpr BYTE kOpacity = 200;   // of 255

    TTransparentHint();
    BYTE Opacity() const { return opacity_; }
    // Whether the system blended the window (false on a system without
    // layered windows: the hint then shows plain).
    bool Translucent() const { return translucent_; }

protected:
    void CreateParams(kv::ui::TCreateParams& params) override;
    void HandleCreated() override;

private:
    BYTE opacity_ = kOpacity;
    bool translucent_ = false;
};

std::unique_ptr<kv::ui::THintWindow> MakeTransparentHint();

} // namespace kvn
