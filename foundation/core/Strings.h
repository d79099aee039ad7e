#pragma once
// Text helpers shared by both programs. Texts are UTF-16 in memory; the
// on-disk formats that are ANSI convert through the system code page here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

std::wstring AnsiToWide(std::string_view text);      // system code page (CP_ACP)
std::string WideToAnsi(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

std::wstring LowerCase(std::wstring_view text);      // system locale rules
std::wstring UpperCase(std::wstring_view text);
bool SameText(std::wstring_view a, std::wstring_view b);  // case-insensitive
// Trims blanks and control characters (everything up to U+0020) on both ends.
std::wstring Trim(std::wstring_view text);

std::wstring IntToStr(long long value);
// Path parts: the name is what follows the last backslash or drive colon; the
// path keeps its trailing separator.
std::wstring ExtractFileName(std::wstring_view path);
std::wstring ExtractFilePath(std::wstring_view path);
std::wstring ExtractFileExt(std::wstring_view path);   // includes the dot, or empty
std::wstring ChangeFileExt(std::wstring_view path, std::wstring_view ext);
std::wstring ExcludeTrailingBackslash(std::wstring_view path);

bool FileExists(const std::wstring& path);       // a file, not a folder
bool DirectoryExists(const std::wstring& path);

} // namespace kv
