#include "logic/Backup/ZipHandle.h"

#include <cerrno>

#include "core/Handles.h"
#include "logic/Backup/ArchiveFile.h"
#include "core/Strings.h"

namespace kvn::backup {

namespace {

// libzip's Windows file source keeps a system error as an errno value,
// 10000 + the system's code for those without one; 10000 alone is a write
// that wrote less than asked without an error, which a full disk gives.
constexpr int kSystemBase = 10000;

bool DiskFullError(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
        return system == ENOSPC || (zip_error_code_zip(error) == ZIP_ER_WRITE && system == kSystemBase) ||
               system == kSystemBase + ERROR_DISK_FULL || system == kSystemBase + ERROR_HANDLE_DISK_FULL;
    default: return false;
    }
}

} // namespace

std::wstring ZipErrorText(zip_error_t* error) {
    if (DiskFullError(error)) return SystemErrorText(ERROR_DISK_FULL);
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system > kSystemBase) {
        // The system's text in place of the runtime's "Unknown error".
        zip_error_t zipOnly;
        zip_error_init_with_code(&zipOnly, zip_error_code_zip(error));
        const std::wstring text = kv::Utf8ToWide(zip_error_strerror(&zipOnly)) + L": " +
                                  SystemErrorText(static_cast<DWORD>(system - kSystemBase));
        zip_error_fini(&zipOnly);
        return text;
    }
    return kv::Utf8ToWide(zip_error_strerror(error));
}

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

bool ZipArchive::Open(const std::wstring& path, int flags, std::wstring& error, std::function<bool()> keepGoing,
                      std::function<void()> committed) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = (flags & ZIP_RDONLY) ? zip_source_win32w_create(path.c_str(), 0, -1, &err)
                                             : ArchiveFileSource(path, std::move(keepGoing), &err, std::move(committed));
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

bool ZipArchive::DiskFull() const { return za_ && DiskFullError(zip_get_error(za_)); }

std::wstring ZipArchive::ErrorText() const { return za_ ? ZipErrorText(zip_get_error(za_)) : std::wstring(); }

} // namespace kvn::backup
