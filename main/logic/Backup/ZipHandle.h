#pragma once
// Owner of one open libzip archive: discarded (nothing written) unless
// Close() commits it. Opened through the wide-character file source, so any
// path the system can name works.
#include <windows.h>

#include <functional>
#include <string>

#include <zip.h>

#include "core/Functions.h"

namespace kvn::backup {

// libzip's text of an error, with the system's own text for its system part
// (a full disk named as such).
std::wstring ZipErrorText(zip_error_t* error);
using kv::SystemErrorText;
// One sentence that names the archive at path and the cause of a failure to
// open (or write, when writing) it: "The folder C:\\x does not exist.".
std::wstring ArchiveFileError(const std::wstring& path, zip_error_t* error, bool writing);

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // flags: ZIP_CREATE or ZIP_RDONLY. A file that is not a ZIP is refused
    // and left as it is. An archive opened to be written asks keepGoing
    // (when given) while Close writes it; false stops the writing, up to
    // the moment the new archive replaces the old one (then committed runs).
    // One only read asks it at every read, the opening's too; false fails
    // the reads from then on.
    bool Open(const std::wstring& path, int flags, std::wstring& error, std::function<bool()> keepGoing = {},
              std::function<void()> committed = {});
    // Writes the changes (to a temporary file moved over the archive).
    bool Close(std::wstring& error);
    zip_t* get() const { return za_; }
    std::wstring ErrorText() const;
    // The last error is the archive's disk having no room left.
    bool DiskFull() const;

private:
    zip_t* za_ = nullptr;
    std::wstring path_;
};

} // namespace kvn::backup
