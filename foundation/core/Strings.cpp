/*
 * Text and path helpers over the Win32 API: code-page conversion, locale case mapping and
 * comparison, trimming, and splitting of Windows paths. The public one-liners call private helpers
 * with a code page or a mapping flag, and the path functions share NameStart so the name and the
 * folder split at the same separator.
 */
#include "core/Strings.h"

#include <windows.h>

namespace kv {

namespace {
// Sizes the result with a first call that writes nothing, then converts into exactly that many
// characters; a failed sizing call gives an empty result.
std::wstring ToWide(UINT cp, std::string_view text) {
    if (text.empty()) return {};
    int n = ::MultiByteToWideChar(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}
std::string FromWide(UINT cp, std::wstring_view text) {
    if (text.empty()) return {};
    int n = ::WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}
// When LCMapStringW fails or needs another length (n differs), the per-character CharLowerBuffW or
// CharUpperBuffW maps the original text in place instead.
std::wstring MapCase(std::wstring_view text, DWORD flag) {
    std::wstring out(text);
    if (out.empty()) return out;
    int n = ::LCMapStringW(LOCALE_USER_DEFAULT, flag, text.data(), static_cast<int>(text.size()), out.data(),
                           static_cast<int>(out.size()));
    if (n != static_cast<int>(out.size())) {  // length-changing mapping: fall back
        out.assign(text);
        if (flag == LCMAP_LOWERCASE) ::CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
        else ::CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
    }
    return out;
}
} // namespace

std::wstring AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(std::wstring_view text) { return FromWide(CP_ACP, text); }
std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }
std::string WideToUtf8(std::wstring_view text) { return FromWide(CP_UTF8, text); }

std::wstring LowerCase(std::wstring_view text) { return MapCase(text, LCMAP_LOWERCASE); }
std::wstring UpperCase(std::wstring_view text) { return MapCase(text, LCMAP_UPPERCASE); }

bool SameText(std::wstring_view a, std::wstring_view b) {
    // Texts of unequal length are never equal here, even where case folding would match them.
    if (a.size() != b.size()) return false;
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Example: "\t ab \r\n" stops with b at 2 and e at 4, giving "ab".
std::wstring Trim(std::wstring_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] <= L' ') ++b;
    while (e > b && text[e - 1] <= L' ') --e;
    return std::wstring(text.substr(b, e - b));
}

std::wstring IntToStr(long long value) { return std::to_wstring(value); }

namespace {
// "C:\dir\a.txt" gives 7 (name "a.txt", path "C:\dir\"); "C:a.txt" gives 2; a path with no
// separator gives 0 and an empty folder.
size_t NameStart(std::wstring_view path) {
    size_t p = path.find_last_of(L"\\:");
    return p == std::wstring_view::npos ? 0 : p + 1;
}
} // namespace

std::wstring ExtractFileName(std::wstring_view path) { return std::wstring(path.substr(NameStart(path))); }
std::wstring ExtractFilePath(std::wstring_view path) { return std::wstring(path.substr(0, NameStart(path))); }

std::wstring ExtractFileExt(std::wstring_view path) {
    // Separators are searched too, so a dot in a folder name is no extension: "C:\dir.x\file"
    // gives empty, while "a.tar.gz" gives ".gz".
    size_t p = path.find_last_of(L".\\:");
    if (p == std::wstring_view::npos || path[p] != L'.') return {};
    return std::wstring(path.substr(p));
}

std::wstring ChangeFileExt(std::wstring_view path, std::wstring_view ext) {
    size_t p = path.find_last_of(L".\\:");
    std::wstring base(path);
    // Only a dot in the name part is cut; otherwise ext is appended to the whole path.
    if (p != std::wstring_view::npos && path[p] == L'.') base.resize(p);
    return base + std::wstring(ext);
}

std::wstring ExcludeTrailingBackslash(std::wstring_view path) {
    std::wstring s(path);
    if (!s.empty() && s.back() == L'\\') s.pop_back();
    return s;
}

bool FileExists(const std::wstring& path) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool DirectoryExists(const std::wstring& path) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace kv
