#pragma once
// A list of same-sized pictures over a comctl32 image list.
#include <windows.h>
#include <commctrl.h>

#include "ui/Component.h"
#include "ui/GdiHandles.h"
#include "ui/UiTypes.h"

namespace kv::ui {

class TBitmap;
class TCanvas;

// The shell's small system icon list, shared by every process: the caller
// never destroys it (hand it to TImageList::ShareHandle). Null when the shell
// gives none.
HIMAGELIST GetSystemSmallImageList();

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner = nullptr, int width = 16, int height = 16);
    ~TImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const;
    // Sets the image size; drops every image of an owned list.
    void SetSize(int width, int height);

    // Adds the pictures of a strip (as many as fit side by side); the pixels
    // of the key colour are transparent. Returns the index of the first one.
    int AddMasked(const TBitmap& strip, COLORREF key);
    int Add(const TBitmap& image);   // opaque
    void Clear();
    // Draws image index at (x, y); a disabled image is drawn blended.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    // The image over a background colour, as a bitmap of the image size.
    bool GetBitmap(int index, TBitmap& out, TColor background = clWhite) const;

    // Uses a list that belongs to someone else (the shell's icon list): it is
    // never destroyed by this object.
    void ShareHandle(HIMAGELIST handle);
    bool Shared() const { return shared_; }
    HIMAGELIST Handle() const { return handle_ ? handle_.get() : borrowed_; }

private:
    void CreateList();

    int width_, height_;
    UniqueImageList handle_;
    HIMAGELIST borrowed_ = nullptr;
    bool shared_ = false;
};

} // namespace kv::ui
