/*
 * Holds the program's ten skin pictures behind shared pointers and hands them out to flat forms.
 * It also reports their sizes, with 0 x 0 for any picture that is absent or empty.
 */
#include "ui/FlatFormSystem.h"

#include "ui/FlatForm.h"

namespace kv::ui {

std::unique_ptr<TFlatFormSystem> FlatFormSystem;

TFlatFormSystem::TFlatFormSystem(std::wstring skinFolder, HINSTANCE module) : skinFolder_(std::move(skinFolder)) {
    // A null module means the running executable's own resources.
    if (!module) module = ::GetModuleHandleW(nullptr);
    for (int i = 0; i < kSkinPieceCount; ++i) {
        auto picture = std::make_shared<TBitmap>();
        picture->LoadFromResource(module, SkinResourceName(static_cast<SkinPiece>(i)));
        pictures_[i] = std::move(picture);
    }
}

TFlatFormSystem::TFlatFormSystem(std::wstring skinFolder, const std::array<TBitmap, kSkinPieceCount>& pictures)
    : skinFolder_(std::move(skinFolder)) {
    // Each given bitmap is copied once here; after that, forms share the copy.
    for (int i = 0; i < kSkinPieceCount; ++i) pictures_[i] = std::make_shared<const TBitmap>(pictures[i]);
}

// Copies the shared pointers only, so every form points at the same bitmaps.
void TFlatFormSystem::ApplySkin(TFlatForm& form) const { form.skin_ = pictures_; }

SkinSizes SkinSizesOf(const TSkinPictures& pictures) {
    SkinSizes sizes;
    for (int i = 0; i < kSkinPieceCount; ++i)
        if (pictures[i] && !pictures[i]->Empty()) sizes.size[i] = SIZE{pictures[i]->Width(), pictures[i]->Height()};
    return sizes;
}

} // namespace kv::ui
