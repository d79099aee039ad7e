/*
 * Seals and unseals text with the Windows data-protection API under the current user's key, moving
 * UTF-16 text as raw bytes in both directions, with no prompt allowed.
 */
#include "logic/Secret.h"

#include <windows.h>
#include <wincrypt.h>

#include "core/Handles.h"

namespace kvn::db {

std::optional<std::string> ProtectSecret(std::wstring_view text) {
    // An empty text never reaches the system, so the empty result unseals to an empty text as
    // well.
    if (text.empty()) return std::string();
    // The size is in bytes, so five characters give ten.
    DATA_BLOB in{static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                 reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text.data()))};
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    // CryptProtectData allocates the output buffer, which must be released with LocalFree; the
    // copy below is made while owned still holds it.
    kv::LocalSecret owned({out.pbData, out.cbData});
    return std::string(reinterpret_cast<const char*>(out.pbData), out.cbData);
}

std::optional<std::wstring> UnprotectSecret(std::string_view sealed) {
    if (sealed.empty()) return std::wstring();
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    kv::LocalSecret owned({out.pbData, out.cbData});
    // An odd count cannot be UTF-16 text: nine bytes give nullopt, ten give five characters.
    if (out.cbData % sizeof(wchar_t)) return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
}

} // namespace kvn::db
