/*
 * Small Win32 helpers for paths, files, special folders, registry values and error texts, each
 * reporting failure through its result rather than by a message. They mostly stand alone.
 * SystemErrorText alone depends on the current language and falls back to built-in English wording
 * when no language file gives it.
 */
#include "core/Functions.h"

#include <shlobj.h>

#include <cwchar>
#include <iterator>

#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"

namespace kv {

bool IsDirectory(const std::wstring& path) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    // The attribute check must come first, because INVALID_FILE_ATTRIBUTES has every bit set, the
    // directory bit included.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryAccessible(const std::wstring& folder) {
    if (folder.empty()) return false;
    ErrorModeGuard quiet;
    if (!IsDirectory(folder)) return false;
    // The same access that making it the current folder needs.
    UniqueHandle h(::CreateFileW(folder.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return static_cast<bool>(h);
}

uint64_t GetFileSizeByName(const std::wstring& path) {
    WIN32_FIND_DATAW fd;
    FindHandle h(::FindFirstFileW(path.c_str(), &fd));
    if (!h) return 0;
    return (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
}

uint64_t FileSizeLow(const std::wstring& path) { return GetFileSizeByName(path); }

std::wstring IncludeBackslash(std::wstring_view text) {
    std::wstring s(text);
    if (!s.empty() && s.back() != L'\\') s += L'\\';
    return s;
}

std::wstring AddBackslash(std::wstring_view text) { return IncludeBackslash(text); }

std::wstring GetSpecialFolderPath(int csidl) {
    wchar_t buf[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE)) return {};
    return buf;
}

std::wstring GetWindowsDirectoryPath() {
    std::wstring buf(MAX_PATH, L'\0');
    UINT n = ::GetWindowsDirectoryW(buf.data(), static_cast<UINT>(buf.size()));
    // When the buffer is too small, the call returns the size it needs including the terminating
    // zero, so a second call with that size fits; a second shortfall yields an empty text.
    if (n >= buf.size()) {
        buf.resize(n);
        n = ::GetWindowsDirectoryW(buf.data(), static_cast<UINT>(buf.size()));
        if (n >= buf.size()) n = 0;
    }
    buf.resize(n);
    return buf;
}

bool ListFilesByMask(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& names) {
    names.clear();
    if (folder.empty()) return false;
    WIN32_FIND_DATAW fd;
    // A plain search, so a mask such as "*" can list the entries "." and ".." as well.
    FindHandle h(::FindFirstFileW((ExcludeTrailingBackslash(folder) + L"\\" + mask).c_str(), &fd));
    if (!h) return false;
    do names.emplace_back(fd.cFileName);
    while (::FindNextFileW(h.get(), &fd));
    return !names.empty();
}

std::wstring RegistryDefaultText(HKEY root, const wchar_t* subkey) {
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ;
    DWORD bytes = 0;
    // A null value name selects the key's default value; this first call only asks for the size in
    // bytes.
    if (::RegGetValueW(root, subkey, nullptr, flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
        return {};
    // One character more than reported leaves room for a terminator when the stored text lacks
    // one; wcsnlen then cuts at the first zero.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegGetValueW(root, subkey, nullptr, flags, nullptr, value.data(), &bytes) != ERROR_SUCCESS) return {};
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

void DeleteAllRegistryValues(HKEY root, const std::wstring& keyPath) {
    // An empty path would open the root key itself.
    if (keyPath.empty()) return;
    RegKey key;
    if (::RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
    DWORD count = 0, maxName = 0;
    if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // Names first: deleting while enumerating would shift the indexes.
    std::vector<std::wstring> names;
    // maxName counts characters without the terminating zero, hence the one more; on return len
    // holds the name's length, also without it.
    std::wstring buf(maxName + 1, L'\0');
    for (DWORD i = 0; i < count; ++i) {
        DWORD len = static_cast<DWORD>(buf.size());
        // A value whose name cannot be read is skipped and so stays undeleted.
        if (::RegEnumValueW(key.get(), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            continue;
        names.emplace_back(buf.data(), len);
    }
    for (const auto& name : names) ::RegDeleteValueW(key.get(), name.c_str());
}

std::wstring StrToWideBuffer(std::wstring_view text) {
    constexpr size_t kMaxChars = 511;
    // A text holding its own zero would reach the callee cut short at that zero.
    if (text.size() > kMaxChars || text.find(L'\0') != std::wstring_view::npos) return {};
    return std::wstring(text);
}

namespace {
// The language file's text, or the English one where no file gives it (no
// file loaded): a system error is told even then.
std::wstring ErrorWording(const wchar_t* key, const wchar_t* english) {
    const std::wstring text = CurrentLanguage().GetMessage(key);
    // A result equal to the key is taken as "no text for it".
    return text == key ? english : text;
}
} // namespace

std::wstring SystemErrorText(DWORD error) {
    // Codes with the high bit set are HRESULTs, known to people and search
    // engines in hex; plain Win32 codes are known by their decimal number.
    wchar_t hex[16];
    // The hex buffer is filled only in this case and read only then.
    if (error & 0x80000000u) ::swprintf(hex, std::size(hex), L"0x%08X", static_cast<unsigned>(error));
    const std::wstring code = (error & 0x80000000u) ? std::wstring(hex) : IntToStr(static_cast<long long>(error));
    LocalMemory text;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(text.put()), 0, nullptr);
    // Trim removes the line break the system ends its text with; trailing periods go so the words
    // join the sentence: "Access is denied." becomes "Access is denied, system error 5".
    std::wstring words = n && text ? Trim(std::wstring(static_cast<const wchar_t*>(text.get()), n)) : L"";
    while (!words.empty() && words.back() == L'.') words.pop_back();
    if (words.empty()) return FormatMsg(ErrorWording(L"sSystemErrorCode", L"system error %s"), {code});
    return FormatMsg(ErrorWording(L"sSystemErrorWords", L"%s, system error %s"), {words, code});
}

} // namespace kv
