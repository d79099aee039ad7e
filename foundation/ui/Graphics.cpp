/*
 * Implements the font, canvas and bitmap types. TFont keeps a description and gets its HFONT
 * lazily from a process-wide cache of weak references. TCanvas selects that font into its device
 * context on each text call and puts back the DC's first font when it is given another DC or
 * destroyed. TBitmap owns a 24-bit top-down DIB section whose memory DC and canvas are made only
 * on first use. The file and resource loaders both end in LoadFromHandle, which copies any HBITMAP
 * into a fresh section; ScanLine flushes GDI first, so drawing done through Dc() or Canvas() shows
 * in the bits.
 */
#include "ui/Graphics.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "core/Strings.h"
#include "ui/BmpFile.h"

namespace kv::ui {

// ---- fonts -----------------------------------------------------------------

namespace {
using FontKey = std::tuple<std::wstring, int, unsigned>;

std::shared_ptr<UniqueFont> CachedFont(const std::wstring& name, int height, TFontStyles style) {
    // Fonts of the same description share one HFONT; the cache only keeps
    // weak references, so a font nobody uses any more is deleted.
    static std::map<FontKey, std::weak_ptr<UniqueFont>> cache;
    // The name is lowercased, so "tahoma" and "Tahoma" of the same height and style share one
    // entry.
    FontKey key{LowerCase(name), height, style};
    if (auto it = cache.find(key); it != cache.end()) {
        // An entry whose font has been released cannot be locked; a new HFONT is then made below
        // and replaces it.
        if (auto shared = it->second.lock()) return shared;
    }
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcsncpy_s(lf.lfFaceName, name.c_str(), _TRUNCATE);
    auto font = std::make_shared<UniqueFont>(::CreateFontIndirectW(&lf));
    // A failed CreateFontIndirectW still yields a shared object with a null handle; PrepareText
    // then draws with DEFAULT_GUI_FONT.
    if (!*font) font = std::make_shared<UniqueFont>(static_cast<HFONT>(nullptr));
    // Pruning only drops expired entries, so the map can stay above 256 while all of its fonts are
    // in use.
    if (cache.size() > 256) {
        for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
    }
    cache[key] = font;
    return font;
}
} // namespace

std::wstring& TFont::DefaultName() {
    static std::wstring name = L"Tahoma";
    return name;
}
int& TFont::DefaultHeight() {
    static int height = -11;
    return height;
}

TFont::TFont() : name_(DefaultName()), height_(DefaultHeight()) {}
// Shares the cached handle but not OnChange, so a copy starts with no listener.
TFont::TFont(const TFont& o) : name_(o.name_), height_(o.height_), style_(o.style_), color_(o.color_), handle_(o.handle_) {}
TFont& TFont::operator=(const TFont& o) {
    Assign(o);
    return *this;
}
TFont::~TFont() = default;

void TFont::Assign(const TFont& o) {
    // A matching description returns early without taking the other's handle or firing OnChange.
    if (this == &o || SameAs(o)) return;
    name_ = o.name_;
    height_ = o.height_;
    style_ = o.style_;
    color_ = o.color_;
    handle_ = o.handle_;
    if (OnChange) OnChange();
}

bool TFont::SameAs(const TFont& o) const {
    return height_ == o.height_ && style_ == o.style_ && color_ == o.color_ && SameText(name_, o.name_);
}

void TFont::SetName(std::wstring name) {
    if (name == name_) return;
    name_ = std::move(name);
    Changed();
}
void TFont::SetHeight(int height) {
    if (height == height_) return;
    height_ = height;
    Changed();
}
// MulDiv rounds to nearest: height -11 gives -8.25, rounded to -8, so Size is 8; SetSize(8) gives
// 10.67, rounded to 11, height -11 again.
int TFont::Size() const { return -::MulDiv(height_, 72, 96); }
void TFont::SetSize(int points) { SetHeight(-::MulDiv(points, 96, 72)); }
void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}
// Colour is not part of the HFONT, so the cached handle is kept and only OnChange fires.
void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    if (OnChange) OnChange();
}
void TFont::Changed() {
    // Dropping the handle makes the next SharedHandle look the new description up in the cache.
    handle_.reset();
    if (OnChange) OnChange();
}

std::shared_ptr<UniqueFont> TFont::SharedHandle() const {
    if (!handle_) handle_ = CachedFont(name_, height_, style_);
    return handle_;
}
HFONT TFont::Handle() const { return SharedHandle()->get(); }

HDC ScreenDc() {
    // One memory DC compatible with the screen, kept for the program's life.
    static UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    return dc.get();
}

// ---- canvas ----------------------------------------------------------------

TCanvas::~TCanvas() { SetHandle(nullptr); }

// The DC's first font is put back before the canvas lets go of it. Clearing selectedFont_ makes
// the next PrepareText select again on the new DC.
void TCanvas::SetHandle(HDC dc) {
    if (dc_ && originalFont_) ::SelectObject(dc_, originalFont_);
    originalFont_ = nullptr;
    selectedFont_.reset();
    dc_ = dc;
}

void TCanvas::PrepareText() {
    auto font = font_.SharedHandle();
    // Compares shared pointers, not descriptions, so a font reselected after a change is caught.
    // Holding selectedFont_ keeps the HFONT alive while it is selected into the DC.
    if (font != selectedFont_) {
        HGDIOBJ old = ::SelectObject(dc_, font->get() ? font->get() : ::GetStockObject(DEFAULT_GUI_FONT));
        // Only the first swap is recorded, so SetHandle restores the font the DC had before this
        // canvas used it.
        if (!originalFont_) originalFont_ = old;
        selectedFont_ = std::move(font);
    }
    ::SetTextColor(dc_, ColorToRGB(font_.Color()));
    ::SetBkMode(dc_, TRANSPARENT);
}

void TCanvas::FillRect(const RECT& r) { FillRect(r, brushColor_); }

void TCanvas::FillRect(const RECT& r, TColor color) {
    if (color == clNone) return;
    ::SetDCBrushColor(dc_, ColorToRGB(color));
    ::FillRect(dc_, &r, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

void TCanvas::FrameRect(const RECT& r, TColor color) {
    // An empty or inverted rectangle draws nothing.
    if (color == clNone || r.right <= r.left || r.bottom <= r.top) return;
    ::SetDCBrushColor(dc_, ColorToRGB(color));
    ::FrameRect(dc_, &r, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

void TCanvas::Frame3D(const RECT& r, TColor topLeft, TColor bottomRight) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Top and left edges stop one pixel short, so the corners belong to the bottom-right colour.
    // For {0,0,10,5}: top {0,0,9,1}, left {0,0,1,4}, bottom {0,4,10,5}, right {9,0,10,5}.
    FillRect(RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillRect(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void TCanvas::MoveTo(int x, int y) { ::MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    ::SetDCPenColor(dc_, ColorToRGB(penColor_));
    // The guard puts the DC's previous pen back once the line is drawn.
    SelectGuard pen(dc_, ::GetStockObject(DC_PEN));
    ::LineTo(dc_, x, y);
}

void TCanvas::Ellipse(const RECT& r, TColor fill, TColor outline) {
    ::SetDCPenColor(dc_, ColorToRGB(outline == clNone ? fill : outline));
    ::SetDCBrushColor(dc_, ColorToRGB(fill));
    // With no outline the pen takes the fill colour, so the edge matches the fill; a null pen is
    // used only when both are clNone.
    SelectGuard pen(dc_, outline == clNone && fill == clNone ? ::GetStockObject(NULL_PEN) : ::GetStockObject(DC_PEN));
    SelectGuard brush(dc_, fill == clNone ? ::GetStockObject(NULL_BRUSH) : ::GetStockObject(DC_BRUSH));
    ::Ellipse(dc_, r.left, r.top, r.right, r.bottom);
}

SIZE TCanvas::TextExtent(std::wstring_view text) {
    PrepareText();
    SIZE s{0, 0};
    ::GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &s);
    // The extent of an empty string has no height, so the font's cell height is used instead; an
    // empty line still measures one line high.
    if (text.empty()) {
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc_, &tm);
        s.cy = tm.tmHeight;
    }
    return s;
}

void TCanvas::TextOut(int x, int y, std::wstring_view text) {
    PrepareText();
    ::ExtTextOutW(dc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
}

int TCanvas::DrawText(RECT& r, std::wstring_view text, UINT flags) {
    PrepareText();
    return ::DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &r, flags);
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp) {
    if (bmp.Empty()) return;
    ::BitBlt(dc_, x, y, bmp.Width(), bmp.Height(), bmp.Dc(), 0, 0, SRCCOPY);
}

void TCanvas::DrawPart(int x, int y, const TBitmap& bmp, const RECT& src) {
    if (bmp.Empty()) return;
    ::BitBlt(dc_, x, y, RectWidth(src), RectHeight(src), bmp.Dc(), src.left, src.top, SRCCOPY);
}

void TCanvas::StretchDraw(const RECT& dst, const TBitmap& bmp) {
    if (bmp.Empty() || RectWidth(dst) <= 0 || RectHeight(dst) <= 0) return;
    // COLORONCOLOR drops removed pixels instead of blending them; the DC's own mode is restored
    // afterwards.
    int oldMode = ::SetStretchBltMode(dc_, COLORONCOLOR);
    ::StretchBlt(dc_, dst.left, dst.top, RectWidth(dst), RectHeight(dst), bmp.Dc(), 0, 0, bmp.Width(), bmp.Height(),
                 SRCCOPY);
    ::SetStretchBltMode(dc_, oldMode);
}

void TCanvas::DrawTransparent(int x, int y, const TBitmap& bmp, TColor key) {
    // Drawn through the stretching call at a scale of 1:1.
    StretchDrawTransparent(MakeRect(x, y, bmp.Width(), bmp.Height()), bmp, key);
}

void TCanvas::StretchDrawTransparent(const RECT& dst, const TBitmap& bmp, TColor key) {
    if (bmp.Empty() || RectWidth(dst) <= 0 || RectHeight(dst) <= 0) return;
    ::TransparentBlt(dc_, dst.left, dst.top, RectWidth(dst), RectHeight(dst), bmp.Dc(), 0, 0, bmp.Width(),
                     bmp.Height(), ColorToRGB(key));
}

void TCanvas::CopyRect(const RECT& dst, HDC src, const RECT& s) {
    // Equal sizes take a plain BitBlt; otherwise the source is scaled to fit the destination.
    if (RectWidth(dst) == RectWidth(s) && RectHeight(dst) == RectHeight(s)) {
        ::BitBlt(dc_, dst.left, dst.top, RectWidth(dst), RectHeight(dst), src, s.left, s.top, SRCCOPY);
    } else {
        ::StretchBlt(dc_, dst.left, dst.top, RectWidth(dst), RectHeight(dst), src, s.left, s.top, RectWidth(s),
                     RectHeight(s), SRCCOPY);
    }
}

// ---- bitmaps ---------------------------------------------------------------

TBitmap::TBitmap(int width, int height) { Create(width, height); }

// Copy construction reuses assignment, which starts from the empty default members.
TBitmap::TBitmap(const TBitmap& o) { *this = o; }

TBitmap& TBitmap::operator=(const TBitmap& o) {
    if (this == &o) return *this;
    if (o.Empty()) {
        Clear();
        return *this;
    }
    // Same width means the same stride, so one memcpy of stride times height copies every row.
    // GdiFlush first finishes any pending GDI drawing into the source bits.
    Create(o.width_, o.height_);
    ::GdiFlush();
    std::memcpy(bits_, o.bits_, static_cast<size_t>(stride_) * height_);
    return *this;
}

TBitmap::TBitmap(TBitmap&& o) noexcept { *this = std::move(o); }

TBitmap& TBitmap::operator=(TBitmap&& o) noexcept {
    if (this == &o) return *this;
    Clear();
    // The source's DC must let go of the bitmap before this object takes it over; the source is
    // left empty.
    o.ReleaseDc();
    bmp_ = std::move(o.bmp_);
    bits_ = std::exchange(o.bits_, nullptr);
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
    stride_ = std::exchange(o.stride_, 0);
    return *this;
}

TBitmap::~TBitmap() { ReleaseDc(); }

void TBitmap::ReleaseDc() const {
    // The canvas goes first because it draws on dc_; the bitmap is deselected before the DC is
    // deleted.
    canvas_.reset();
    if (dc_ && oldBitmap_) ::SelectObject(dc_.get(), oldBitmap_);
    oldBitmap_ = nullptr;
    dc_.reset();
}

void TBitmap::Clear() {
    ReleaseDc();
    bmp_.reset();
    bits_ = nullptr;
    width_ = height_ = stride_ = 0;
}

void TBitmap::Create(int width, int height) {
    Clear();
    // A zero or negative size leaves the bitmap empty rather than throwing.
    if (width <= 0 || height <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;   // top-down: row 0 is the top row
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bmp(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The throw comes after Clear, so the bitmap is empty when it fails.
    if (!bmp || !bits) throw EUiError(L"Cannot create a bitmap of " + IntToStr(width) + L" x " + IntToStr(height));
    bmp_ = std::move(bmp);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    // Rows are padded to 4 bytes: width 5 needs 15 bytes, (15 + 3) & ~3 is 16.
    stride_ = ((width * 3) + 3) & ~3;
    std::memset(bits_, 0, static_cast<size_t>(stride_) * height_);
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    // Moving out first leaves *this empty so Create can allocate; old keeps the pixels until they
    // are copied back.
    TBitmap old(std::move(*this));
    Create(width, height);
    if (old.Empty() || Empty()) return;
    // Only the overlap is copied: from 10x10 to 4x20, 12 bytes of each of the first 10 rows; the
    // rest stays black from Create.
    int w = std::min(width, old.width_) * 3;
    for (int y = 0; y < std::min(height, old.height_); ++y) std::memcpy(ScanLine(y), old.ScanLine(y), w);
}

void TBitmap::Fill(TColor color) {
    if (Empty()) return;
    RECT r{0, 0, width_, height_};
    // Fill with clNone leaves the pixels as they are, as FillRect skips that colour.
    Canvas().FillRect(r, color);
}

void TBitmap::LoadFromHandle(HBITMAP source) {
    BITMAP info{};
    // Checked before Create, so a bad handle leaves the current picture unchanged.
    if (!source || !::GetObjectW(source, sizeof(info), &info)) throw EUiError(L"Not a bitmap");
    // A negative height marks a top-down source; its absolute value is the row count either way.
    Create(info.bmWidth, std::abs(info.bmHeight));
    UniqueMemoryDc src(::CreateCompatibleDC(nullptr));
    // The guard deselects the source from the temporary DC before that DC is deleted, leaving the
    // caller's bitmap free.
    SelectGuard sel(src.get(), source);
    ::BitBlt(Dc(), 0, 0, width_, height_, src.get(), 0, 0, SRCCOPY);
    ::GdiFlush();
}

void TBitmap::LoadFromFile(const std::wstring& path) {
    // Read and checked here, never by LoadImageW: the system loader reads
    // past the end of a cut file.
    std::vector<std::uint8_t> bytes;
    TBmpLayout layout;
    std::wstring why;
    // Every read or format failure throws here, before this bitmap is touched.
    if (!ReadPictureFile(path, bytes, why) || !CheckBmp(bytes, layout, why))
        throw EUiError(L"Cannot load the picture \"" + path + L"\": " + why);
    void* bits = nullptr;
    UniqueBitmap loaded(::CreateDIBSection(nullptr, layout.Info(), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!loaded || !bits) throw EUiError(L"Cannot load the picture \"" + path + L"\": out of memory");
    // The section is built from the file's own header, so its pixel bytes copy straight in;
    // LoadFromHandle then converts them to 24-bit top-down.
    std::memcpy(bits, bytes.data() + layout.bitsOffset, layout.bitsSize);
    LoadFromHandle(loaded.get());
}

bool TBitmap::TryLoadFromFile(const std::wstring& path) noexcept {
    try {
        LoadFromFile(path);
        return true;
    } catch (...) {
        return false;
    }
}

void TBitmap::LoadFromResource(HINSTANCE module, const wchar_t* name) {
    UniqueBitmap loaded(static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!loaded) {
        // An integer resource ID is shown as its number, since it is no string to print.
        std::wstring n = IS_INTRESOURCE(name) ? IntToStr(reinterpret_cast<uintptr_t>(name)) : std::wstring(name);
        throw EUiError(L"Bitmap resource not found: " + n);
    }
    LoadFromHandle(loaded.get());
}

std::uint8_t* TBitmap::ScanLine(int y) {
    ::GdiFlush();
    // No bounds check: y must be in 0..Height()-1 and the bitmap not empty.
    return bits_ + static_cast<size_t>(y) * stride_;
}
const std::uint8_t* TBitmap::ScanLine(int y) const {
    ::GdiFlush();
    return bits_ + static_cast<size_t>(y) * stride_;
}

COLORREF TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    const std::uint8_t* p = ScanLine(y) + x * 3;
    // Bytes are stored blue, green, red, the reverse of COLORREF order.
    return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = ScanLine(y) + x * 3;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

// Row height - 1 is the bottom row because the section is top-down.
COLORREF TBitmap::TransparentColor() const { return Empty() ? CLR_INVALID : Pixel(0, height_ - 1); }

HDC TBitmap::Dc() const {
    // The memory DC is made on first use and keeps the bitmap selected; oldBitmap_ remembers what
    // to put back in ReleaseDc.
    if (!dc_ && bmp_) {
        dc_.reset(::CreateCompatibleDC(nullptr));
        oldBitmap_ = ::SelectObject(dc_.get(), bmp_.get());
    }
    return dc_.get();
}

TCanvas& TBitmap::Canvas() {
    // The canvas is made once over Dc() and released with it in ReleaseDc.
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(Dc());
    return *canvas_;
}

} // namespace kv::ui
