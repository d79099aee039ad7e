/*
 * Turns shell, locale and file-time data into the texts the lists show: a file's type name and
 * icon index, a size scaled to Kb, Mb or Gb, and a local date. Both size formatters share
 * ScaledSize from 1024 bytes on and differ only in the word they put after smaller sizes.
 */
#include "core/GetFileInfo.h"

#include <shellapi.h>

namespace kv {

std::wstring ByteUnitWord;

int GetShellTypeInfo(const std::wstring& path, std::wstring& typeName) {
    typeName.clear();
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON))
        return -1;
    // Forces a terminator into the fixed-size array before it is copied into the string.
    info.szTypeName[std::size(info.szTypeName) - 1] = L'\0';
    typeName = info.szTypeName;
    return info.iIcon;
}

namespace {
std::wstring DecimalSeparator() {
    wchar_t sep[8] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, static_cast<int>(std::size(sep))) <= 1)
        return L".";
    return sep;
}

// From 1024 bytes on: whole units and truncated hundredths.
std::wstring ScaledSize(uint64_t size) {
    uint64_t divisor;
    const wchar_t* unit;
    if (size < (1ull << 20)) { divisor = 1ull << 10; unit = L" Kb"; }
    else if (size < (1ull << 30)) { divisor = 1ull << 20; unit = L" Mb"; }
    else { divisor = 1ull << 30; unit = L" Gb"; }
    std::wstring text = std::to_wstring(size / divisor);
    // For 1100 bytes, 1100/1024 gives 1 and 76*100/1024 gives 7, which the zero pad below turns
    // into "1.07 Kb"; 1034 bytes gives 0 hundredths and just "1 Kb".
    unsigned hundredths = static_cast<unsigned>(size % divisor * 100 / divisor);   // < 2^37, no overflow
    if (hundredths != 0) {
        text += DecimalSeparator();
        if (hundredths < 10) text += L'0';
        text += std::to_wstring(hundredths);
    }
    return text + unit;
}
} // namespace

std::wstring FormatFileSize(uint64_t size) {
    if (size < 1024) return std::to_wstring(size) + L" " + ByteUnitWord;
    return ScaledSize(size);
}

std::wstring FormatFileSize64(int64_t size) {
    if (size < 1024) return std::to_wstring(size) + L" bytes";
    return ScaledSize(static_cast<uint64_t>(size));
}

TDateTime FileTimeToDateTime(const FILETIME& utc) {
    // The MS-DOS packing: local time, years 1980 to 2107, two-second steps.
    FILETIME local{};
    SYSTEMTIME st{};
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &st)) return 0;
    if (st.wYear < 1980 || st.wYear > 2107) return 0;
    // Clearing bit 0 rounds an odd second down, so 13 becomes 12.
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond & ~1);
}

TDateTime FileTimeToDateTime(uint64_t utc) {
    // The low 32 bits come first, then the high ones, in FILETIME field order.
    FILETIME ft{static_cast<DWORD>(utc), static_cast<DWORD>(utc >> 32)};
    return FileTimeToDateTime(ft);
}

} // namespace kv
