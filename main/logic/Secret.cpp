#include "logic/Secret.h"

#include <windows.h>
#include <wincrypt.h>

namespace kvn::db {

namespace {
struct LocalBlob {   // output buffer of the data-protection calls
    DATA_BLOB blob{};
    ~LocalBlob() {
        if (blob.pbData) {
            ::SecureZeroMemory(blob.pbData, blob.cbData);
            ::LocalFree(blob.pbData);
        }
    }
};
} // namespace

std::optional<std::string> ProtectSecret(std::wstring_view text) {
    if (text.empty()) return std::string();
    DATA_BLOB in{static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                 reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text.data()))};
    LocalBlob out;
    if (!::CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

std::optional<std::wstring> UnprotectSecret(std::string_view sealed) {
    if (sealed.empty()) return std::wstring();
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
    LocalBlob out;
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::nullopt;
    if (out.blob.cbData % sizeof(wchar_t)) return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(out.blob.pbData), out.blob.cbData / sizeof(wchar_t));
}

} // namespace kvn::db
