#include "logic/Backup/ZipHandle.h"

#include <cerrno>
#include <cstring>

#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/ArchiveFile.h"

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

// The system's code behind a libzip error, also when libzip keeps it as an
// errno value; 0 when there is none.
DWORD SystemCode(zip_error_t* error) {
    if (zip_error_system_type(error) != ZIP_ET_SYS) return 0;
    const int system = zip_error_code_system(error);
    if (system > kSystemBase) return static_cast<DWORD>(system - kSystemBase);
    switch (system) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_NAME;
    default: return 0;
    }
}

// Failures of the archive's own file (or its temporary one) while it is written.
bool ArchiveFileCode(int code) {
    return code == ZIP_ER_TMPOPEN || code == ZIP_ER_RENAME || code == ZIP_ER_CLOSE || code == ZIP_ER_WRITE ||
           code == ZIP_ER_SEEK || code == ZIP_ER_REMOVE;
}

std::wstring Say(std::wstring_view key, std::initializer_list<std::wstring_view> args) {
    return kv::FormatMsg(kv::CurrentLanguage().GetMessage(key), args);
}

} // namespace

std::wstring ArchiveFileError(const std::wstring& path, zip_error_t* error, bool writing) {
    const std::wstring folder = kv::ExcludeTrailingBackslash(kv::ExtractFilePath(path));
    const DWORD code = DiskFullError(error) ? ERROR_DISK_FULL : SystemCode(error);
    switch (code) {
    case ERROR_PATH_NOT_FOUND: return Say(L"sFileFolderMissing", {folder});
    case ERROR_FILE_NOT_FOUND:
        if (!folder.empty() && !kv::DirectoryExists(folder)) return Say(L"sFileFolderMissing", {folder});
        if (writing) return Say(L"sFileBadName", {path});
        break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_DEVICE:
    case ERROR_INVALID_PARAMETER: return Say(L"sFileBadName", {path});
    case ERROR_ACCESS_DENIED: return Say(L"sFileAccessDenied", {path});
    default: break;
    }
    const std::wstring cause = code ? SystemErrorText(code) : ZipErrorText(error);
    if (writing) return Say(L"sFileNotWritten", {path, cause});
    return Say(L"sFileNotRead", {path, cause});
}

std::wstring ZipErrorText(zip_error_t* error) {
    if (DiskFullError(error)) return SystemErrorText(ERROR_DISK_FULL);
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) != ZIP_ET_SYS || (system > 0 && system < kSystemBase))
        return kv::Utf8ToWide(zip_error_strerror(error));
    // libzip spells its own part only with a system part: the runtime's text
    // of "no error" is cut off again, and the system's own text takes the
    // place of the runtime's "Unknown error".
    zip_error_t zipOnly;
    zip_error_init_with_code(&zipOnly, zip_error_code_zip(error));
    std::string own = zip_error_strerror(&zipOnly);
    const std::string none = std::string(": ") + std::strerror(0);
    if (own.ends_with(none)) own.resize(own.size() - none.size());
    zip_error_fini(&zipOnly);
    std::wstring text = kv::Utf8ToWide(own);
    if (system > kSystemBase) text += L": " + SystemErrorText(static_cast<DWORD>(system - kSystemBase));
    return text;
}

ZipArchive::~ZipArchive() {
    if (za_) zip_discard(za_);
}

bool ZipArchive::Open(const std::wstring& path, int flags, std::wstring& error, std::function<bool()> keepGoing,
                      std::function<void()> committed) {
    zip_error_t err;
    zip_error_init(&err);
    path_ = path;
    zip_source_t* src = !(flags & ZIP_RDONLY)
                            ? ArchiveFileSource(path, std::move(keepGoing), &err, std::move(committed))
                        : keepGoing ? ArchiveReadSource(path, std::move(keepGoing), &err)
                                    : zip_source_win32w_create(path.c_str(), 0, -1, &err);
    if (src) {
        za_ = zip_open_from_source(src, flags, &err);
        if (!za_) zip_source_free(src);
    }
    if (!za_) {
        switch (zip_error_code_zip(&err)) {
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_COMPNOTSUPP: error = Say(L"sArchiveNotZip", {path}); break;
        case ZIP_ER_NOENT: error = Say(L"sArchiveNotFound", {path}); break;
        default: error = ArchiveFileError(path, &err, !(flags & ZIP_RDONLY)); break;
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
    zip_error_t* e = zip_get_error(za_);
    error = ArchiveFileCode(zip_error_code_zip(e)) ? ArchiveFileError(path_, e, true) : ErrorText();
    return false;
}

bool ZipArchive::DiskFull() const { return za_ && DiskFullError(zip_get_error(za_)); }

std::wstring ZipArchive::ErrorText() const { return za_ ? ZipErrorText(zip_get_error(za_)) : std::wstring(); }

} // namespace kvn::backup
