/*
 * Validates a .bmp image held in memory and reads picture files into memory. CheckBmp walks the
 * file header, then the info header, testing each size and offset against the buffer length. Only
 * after every check passes does it build a fresh 40-byte header, followed by 4-byte colour entries
 * or the three masks, and record where the pixels lie. ReadPictureFile fills a byte vector that
 * can then be passed to CheckBmp; no GDI call is made here.
 */
#include "ui/BmpFile.h"

#include <climits>
#include <cstring>

#include "core/Handles.h"
#include "core/Strings.h"

namespace kv::ui {

namespace {

constexpr size_t kFileHeader = 14;
constexpr DWORD kCoreHeader = 12;

template <typename T>
T At(std::span<const std::uint8_t> bytes, size_t offset) {
    // memcpy reads unaligned fields without undefined behaviour; each caller has already checked
    // that offset plus sizeof(T) lies inside the buffer.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

bool Refuse(std::wstring& why, std::wstring text) {
    why = std::move(text);
    return false;
}

bool KnownHeaderSize(DWORD size) {
    for (DWORD known : {kCoreHeader, DWORD{40}, DWORD{52}, DWORD{56}, DWORD{108}, DWORD{124}})
        if (size == known) return true;
    return false;
}

// CreateFileW takes a classic path only below MAX_PATH characters.
std::wstring OpenablePath(const std::wstring& path) {
    // Short paths and paths that already carry the prefix are used as they are; longer ones are
    // made absolute first, because the extended-length prefix applies only to full paths.
    if (path.size() < MAX_PATH || path.starts_with(L"\\\\?\\")) return path;
    // The first call reports the buffer length including the terminator, and the second returns
    // the length without it, so n >= size means the result did not fit.
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return path;
    full.resize(n);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace

bool CheckBmp(std::span<const std::uint8_t> file, TBmpLayout& layout, std::wstring& why) {
    const size_t n = file.size();
    if (n == 0) return Refuse(why, L"the file is empty");
    if (n < kFileHeader + 4) return Refuse(why, L"the file is too short for a picture header");
    if (file[0] != 'B' || file[1] != 'M') return Refuse(why, L"the file is not a .bmp picture");
    const DWORD declaredSize = At<DWORD>(file, 2);
    const DWORD offBits = At<DWORD>(file, 10);
    if (declaredSize > n) return Refuse(why, L"the file is shorter than its header says (cut off)");

    const DWORD headerSize = At<DWORD>(file, kFileHeader);
    if (!KnownHeaderSize(headerSize)) return Refuse(why, L"unknown picture header size " + IntToStr(headerSize));
    if (n < kFileHeader + headerSize) return Refuse(why, L"the picture header is cut off");
    const size_t h = kFileHeader;

    const bool core = headerSize == kCoreHeader;
    // The core header stores unsigned 16-bit width and height at its own offsets; the other
    // headers store signed 32-bit values, where a negative height marks a top-down picture.
    const std::int64_t width = core ? At<WORD>(file, h + 4) : At<LONG>(file, h + 4);
    const std::int64_t rawHeight = core ? At<WORD>(file, h + 6) : At<LONG>(file, h + 8);
    const WORD planes = core ? At<WORD>(file, h + 8) : At<WORD>(file, h + 12);
    const WORD bits = core ? At<WORD>(file, h + 10) : At<WORD>(file, h + 14);
    const DWORD compression = core ? BI_RGB : At<DWORD>(file, h + 16);
    const DWORD colorsUsed = core ? 0 : At<DWORD>(file, h + 32);

    if (width <= 0 || rawHeight == 0 || rawHeight == INT_MIN)
        return Refuse(why, L"the picture size " + IntToStr(width) + L" x " + IntToStr(rawHeight) + L" is invalid");
    const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    // Example: 4096 x 4096 passes, while 4097 x 4096 is refused.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
        return Refuse(why, L"the picture size " + IntToStr(width) + L" x " + IntToStr(height) + L" is too large");
    if (planes != 1) return Refuse(why, L"the picture header is invalid (" + IntToStr(planes) + L" planes)");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse(why, L"unsupported colour depth of " + IntToStr(bits) + L" bits");
    const bool bitFields = compression == BI_BITFIELDS;
    if (compression != BI_RGB && !(bitFields && (bits == 16 || bits == 32)))
        return Refuse(why, L"unsupported picture compression " + IntToStr(compression));

    // Masks follow a 40-byte header; larger headers hold them themselves.
    size_t tableAt = kFileHeader + headerSize;
    // Larger headers keep their masks at this same offset inside themselves, so one position
    // serves both cases; a core header never reaches this with bit fields, since its compression
    // is taken as BI_RGB.
    const size_t masksAt = kFileHeader + 40;
    if (bitFields && headerSize == 40) tableAt += 12;
    std::int64_t colors = 0;
    if (bits <= 8) {
        // Up to 8 bits the table has colorsUsed entries, or 2^bits when colorsUsed is 0: an 8-bit
        // picture with 0 gets 256 entries. Above 8 bits colors stays 0.
        const std::int64_t most = std::int64_t{1} << bits;
        colors = colorsUsed ? colorsUsed : most;
        if (colors > most) return Refuse(why, L"the colour table is larger than the colour depth allows");
    }
    // Core tables hold 3-byte entries; the output always uses 4-byte entries, whose reserved byte
    // stays zero from the assign.
    const size_t entry = core ? 3 : 4;
    const size_t tableEnd = tableAt + static_cast<size_t>(colors) * entry;
    if (tableEnd > n) return Refuse(why, L"the colour table is cut off");
    if (offBits < tableEnd) return Refuse(why, L"the offset to the pixels points into the header");

    // Rows are padded to 32 bits: a 3-pixel 24-bit row is (72 + 31) / 32 * 4 = 12 bytes. The
    // absolute height is used, so top-down files are checked the same way.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    if (offBits > n || pixelBytes > n - offBits) return Refuse(why, L"the pixels are cut off");

    // The output header is the 40-byte form whatever the input header was.
    layout.info.assign(sizeof(BITMAPINFOHEADER) + (bitFields ? 12 : static_cast<size_t>(colors) * 4), 0);
    BITMAPINFOHEADER out{};
    out.biSize = sizeof(out);
    out.biWidth = static_cast<LONG>(width);
    out.biHeight = static_cast<LONG>(rawHeight);
    out.biPlanes = 1;
    out.biBitCount = bits;
    out.biCompression = compression;
    out.biClrUsed = static_cast<DWORD>(colors);
    std::memcpy(layout.info.data(), &out, sizeof(out));
    std::uint8_t* table = layout.info.data() + sizeof(out);
    if (bitFields) {
        std::memcpy(table, file.data() + masksAt, 12);
    } else {
        for (std::int64_t i = 0; i < colors; ++i)   // blue, green, red (and a reserved byte)
            std::memcpy(table + i * 4, file.data() + tableAt + static_cast<size_t>(i) * entry, 3);
    }
    layout.bitsOffset = offBits;
    layout.bitsSize = static_cast<size_t>(pixelBytes);
    return true;
}

bool ReadPictureFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::wstring& why) {
    UniqueHandle h(::CreateFileW(OpenablePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return Refuse(why, L"the file cannot be opened (error " + IntToStr(::GetLastError()) + L")");
    LARGE_INTEGER size{};
    // Only disk files are read.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(h.get(), &size) || size.QuadPart < 0)
        return Refuse(why, L"the file cannot be read");
    if (static_cast<std::uint64_t>(size.QuadPart) > kMaxPictureFileBytes) return Refuse(why, L"the file is too large");
    bytes.assign(static_cast<size_t>(size.QuadPart), 0);
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Each read asks for the rest of the file; the file-size cap keeps that count within a
        // DWORD.
        if (!::ReadFile(h.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            return Refuse(why, L"the file cannot be read (error " + IntToStr(::GetLastError()) + L")");
        if (got == 0) break;   // shorter than it was a moment ago: checked as it is
        done += got;
    }
    bytes.resize(done);
    return true;
}

} // namespace kv::ui
