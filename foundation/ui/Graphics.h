#pragma once
// Fonts, 24-bit bitmaps and a canvas over a device context.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/GdiHandles.h"
#include "ui/UiTypes.h"

namespace kv::ui {

using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// A font description with a shared, cached HFONT. Sizes are in pixels at 96
// pixels per inch, the resolution every layout of the programs is made for.
class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);   // copies the description, keeps OnChange
    ~TFont();

    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring name);
    int Height() const { return height_; }   // negative: character height; positive: cell height
    void SetHeight(int height);
    int Size() const;                        // points
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    bool Bold() const { return (style_ & fsBold) != 0; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    void Assign(const TFont& other);
    bool SameAs(const TFont& other) const;   // same description and colour

    HFONT Handle() const;                    // valid while this font object lives
    std::shared_ptr<UniqueFont> SharedHandle() const;

    std::function<void()> OnChange;

    static std::wstring& DefaultName();      // "Tahoma" unless the program changes it
    static int& DefaultHeight();

private:
    void Changed();

    std::wstring name_;
    int height_;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    mutable std::shared_ptr<UniqueFont> handle_;
};

class TBitmap;

// Drawing on a device context. The canvas does not own the DC; whatever it
// selects into it is put back when the canvas goes.
class TCanvas {
public:
    explicit TCanvas(HDC dc = nullptr) : dc_(dc) {}
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return dc_; }
    void SetHandle(HDC dc);

    TFont& Font() { return font_; }
    void SetFont(const TFont& font) { font_.Assign(font); }
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor c) { brushColor_ = c; }
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor c) { penColor_ = c; }

    void FillRect(const RECT& r);                    // with the brush colour
    void FillRect(const RECT& r, TColor color);
    void FrameRect(const RECT& r, TColor color);     // one-pixel frame
    void Frame3D(const RECT& r, TColor topLeft, TColor bottomRight);   // one-pixel raised/sunken edge
    void MoveTo(int x, int y);
    void LineTo(int x, int y);                       // with the pen colour, one pixel wide
    void Ellipse(const RECT& r, TColor fill, TColor outline);

    SIZE TextExtent(std::wstring_view text);         // plain text, no accelerator handling
    int TextWidth(std::wstring_view text) { return TextExtent(text).cx; }
    int TextHeight(std::wstring_view text) { return TextExtent(text).cy; }
    // Draws in the font colour with a transparent background.
    void TextOut(int x, int y, std::wstring_view text);
    int DrawText(RECT& r, std::wstring_view text, UINT flags);   // DrawTextW in the font colour, transparent

    void Draw(int x, int y, const TBitmap& bmp);
    void StretchDraw(const RECT& dst, const TBitmap& bmp);
    void DrawPart(int x, int y, const TBitmap& bmp, const RECT& src);
    // Every pixel of the key colour is left out.
    void DrawTransparent(int x, int y, const TBitmap& bmp, TColor key);
    void StretchDrawTransparent(const RECT& dst, const TBitmap& bmp, TColor key);
    void CopyRect(const RECT& dst, HDC src, const RECT& srcRect);

    void PrepareText();                              // selects the font, sets its colour, transparent mode

private:
    HDC dc_;
    TFont font_;
    std::shared_ptr<UniqueFont> selectedFont_;
    HGDIOBJ originalFont_ = nullptr;
    TColor brushColor_ = clWhite;
    TColor penColor_ = clBlack;
};

// A 24-bit, top-down DIB section with pixel access and a canvas of its own.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    ~TBitmap();

    bool Empty() const { return !bmp_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Resizes, keeping the pixels that stay inside; new pixels are black.
    void SetSize(int width, int height);
    void Clear();
    void Fill(TColor color);

    // Loads a .bmp file; throws EUiError naming the file when it cannot.
    void LoadFromFile(const std::wstring& path);
    bool TryLoadFromFile(const std::wstring& path) noexcept;
    // Loads a named bitmap resource of the module; throws EUiError when missing.
    void LoadFromResource(HINSTANCE module, const wchar_t* name);
    void LoadFromHandle(HBITMAP source);   // copies; the source stays the caller's

    COLORREF Pixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    std::uint8_t* ScanLine(int y);         // blue, green, red per pixel
    const std::uint8_t* ScanLine(int y) const;
    int Stride() const { return stride_; }
    COLORREF TransparentColor() const;    // the bottom-left pixel

    TCanvas& Canvas();
    HBITMAP Handle() const { return bmp_.get(); }
    HDC Dc() const;                        // memory DC with the bitmap selected (for blits)

private:
    void Create(int width, int height);
    void ReleaseDc() const;

    UniqueBitmap bmp_;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0;
    mutable UniqueMemoryDc dc_;
    mutable HGDIOBJ oldBitmap_ = nullptr;
    mutable std::unique_ptr<TCanvas> canvas_;
};

// A device context to measure text with when no window is at hand.
HDC ScreenDc();

} // namespace kv::ui
