#pragma once
// The skin system: one per program, made by the program block before its
// first flat form. It holds the ten skin pictures, loaded from the program's
// bitmap resources, and the folder of the title-button picture files. Flat
// forms share the pictures; they never copy them.
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "ui/FlatFormLayout.h"
#include "ui/Graphics.h"

namespace kv::ui {

class TFlatForm;

using TSkinPictures = std::array<std::shared_ptr<const TBitmap>, kSkinPieceCount>;

class TFlatFormSystem {
public:
    // Loads the ten pictures, in SkinPiece order, from the module's bitmap
    // resources of the same names (by default the program's own); a missing
    // one throws EUiError naming it. skinFolder ends with a backslash.
    explicit TFlatFormSystem(std::wstring skinFolder, HINSTANCE module = nullptr);
    // A skin made of given pictures (an empty one draws nothing).
    TFlatFormSystem(std::wstring skinFolder, const std::array<TBitmap, kSkinPieceCount>& pictures);

    const std::wstring& SkinFolder() const { return skinFolder_; }
    const TBitmap& Picture(SkinPiece piece) const { return *pictures_[static_cast<int>(piece)]; }
    // Points the form's skin at these pictures.
    void ApplySkin(TFlatForm& form) const;

private:
    std::wstring skinFolder_;
    TSkinPictures pictures_;
};

// The program's skin system. The program block makes it before the first
// flat form and resets it after its message loop; a flat form made without
// one shows no skin pictures and the fallback title buttons.
extern std::unique_ptr<TFlatFormSystem> FlatFormSystem;

// Sizes of a form's skin pictures; a missing picture counts as 0 x 0.
SkinSizes SkinSizesOf(const TSkinPictures& pictures);

} // namespace kv::ui
