/*
 * Wraps a comctl32 image list that is either owned through handle_ and destroyed with the object,
 * or borrowed through ShareHandle and never destroyed. Handle() returns whichever is set. Creating
 * or resizing replaces the list. Images are added as copies of the caller's bitmaps, and Draw and
 * GetBitmap check the index against Count first.
 */
#include "ui/ImageList.h"

#include <shellapi.h>

#include "ui/Graphics.h"

namespace kv::ui {

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(width), height_(height) {
    CreateList();
}

TImageList::~TImageList() = default;

void TImageList::CreateList() {
    // Borrowed state is dropped so Handle() returns the new owned list.
    borrowed_ = nullptr;
    shared_ = false;
    // 24-bit colour with a mask, starting empty and growing by 8 entries at a time.
    handle_.reset(::ImageList_Create(width_, height_, ILC_COLOR24 | ILC_MASK, 0, 8));
}

int TImageList::Count() const { return Handle() ? ::ImageList_GetImageCount(Handle()) : 0; }

void TImageList::SetSize(int width, int height) {
    // Only an owned list of the same size is kept; a shared list is always replaced by a new owned
    // one.
    if (width == width_ && height == height_ && !shared_) return;
    width_ = width;
    height_ = height;
    CreateList();
}

HIMAGELIST GetSystemSmallImageList() {
    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the return value is the system image list handle; the root of C: is
    // asked only so the call has an item.
    return reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

void TImageList::ShareHandle(HIMAGELIST handle) {
    // Resetting handle_ destroys any owned list before the borrowed one is used.
    handle_.reset();
    borrowed_ = handle;
    shared_ = true;
    // Taking the size from the shared list keeps Width, Height and GetBitmap in step with its
    // icons.
    if (handle) ::ImageList_GetIconSize(handle, &width_, &height_);
}

int TImageList::AddMasked(const TBitmap& strip, COLORREF key) {
    if (!Handle() || strip.Empty()) return -1;
    // The list changes the pixels it masks: hand it a copy with no DC attached.
    TBitmap copy(strip);
    // Only the low three bytes of the key are passed, so any high byte of the COLORREF has no
    // effect.
    return ::ImageList_AddMasked(Handle(), copy.Handle(), key & 0xFFFFFF);
}

int TImageList::Add(const TBitmap& image) {
    if (!Handle() || image.Empty()) return -1;
    TBitmap copy(image);
    return ::ImageList_Add(Handle(), copy.Handle(), nullptr);
}

void TImageList::Clear() {
    // A shared list is never emptied, since its images belong to someone else.
    if (Handle() && !shared_) ::ImageList_RemoveAll(Handle());
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
    if (!Handle() || index < 0 || index >= Count()) return;
    // A disabled image is washed half-way into the button face.
    UINT style = ILD_TRANSPARENT | (enabled ? 0 : ILD_BLEND50);
    ::ImageList_DrawEx(Handle(), index, canvas.Handle(), x, y, 0, 0, CLR_NONE,
                       enabled ? CLR_DEFAULT : ColorToRGB(clBtnFace), style);
}

bool TImageList::GetBitmap(int index, TBitmap& out, TColor background) const {
    if (!Handle() || index < 0 || index >= Count()) return false;
    out.SetSize(width_, height_);
    out.Fill(background);
    ::ImageList_Draw(Handle(), index, out.Dc(), 0, 0, ILD_TRANSPARENT);
    ::GdiFlush();
    return true;
}

} // namespace kv::ui
