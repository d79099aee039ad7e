#include "logic/Backup/ZipHandle.h"

#include "core/Handles.h"
#include "core/Strings.h"

namespace kvn::backup {

std::wstring ZipErrorText(zip_error_t* error) { return kv::Utf8ToWide(zip_error_strerror(error)); }

std::wstring SystemErrorText(DWORD error) {
    kv::LocalMemory text;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(text.put()), 0, nullptr);
    if (!n || !text) return L"system error " + kv::IntToStr(error);
    return kv::Trim(std::wstring(static_cast<const wchar_t*>(text.get()), n));
}

ZipArchive::~ZipArchive() {
    if (za_) zip_discard(za_);
}

bool ZipArchive::Open(const std::wstring& path, int flags, std::wstring& error) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_win32w_create(path.c_str(), 0, -1, &err);
    if (src) {
        za_ = zip_open_from_source(src, flags, &err);
        if (!za_) zip_source_free(src);
    }
    if (!za_) {
        switch (zip_error_code_zip(&err)) {
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_COMPNOTSUPP:
            error = path + L" is not a ZIP archive (or is damaged); it was left as it is.";
            break;
        case ZIP_ER_NOENT: error = path + L" was not found."; break;
        default: error = path + L": " + ZipErrorText(&err); break;
        }
    }
    zip_error_fini(&err);
    return za_ != nullptr;
}

bool ZipArchive::Close(std::wstring& error) {
    if (zip_close(za_) == 0) {
        za_ = nullptr;
        return true;
    }
    error = ErrorText();
    return false;
}

std::wstring ZipArchive::ErrorText() const { return za_ ? ZipErrorText(zip_get_error(za_)) : std::wstring(); }

} // namespace kvn::backup
