#pragma once
// The archive file as libzip reads and writes it: libzip's own Windows file
// source (the old archive read, the new one written to a temporary file
// moved over it when whole) behind a layer that gathers libzip's many small
// writes (a header, a name, a few bytes of data) into large ones and asks
// keepGoing between them. libzip writes the central directory, an entry or
// more for every file, without asking anything else.
#include <functional>
#include <string>

#include <zip.h>

namespace kvn::backup {

// nullptr with error set when the file source cannot be made. keepGoing may
// be empty; once it answers false every write fails with ZIP_ER_CANCELLED.
// It is asked once more just before the new archive replaces the old one, so
// a stop up to then keeps the old one; committed (may be empty) is told when
// it has replaced it, after which nothing can stop the job.
zip_source_t* ArchiveFileSource(const std::wstring& path, std::function<bool()> keepGoing, zip_error_t* error,
                                std::function<void()> committed = {});

// The same for an archive only read: every read asks keepGoing (every few
// milliseconds), so a window stays answering while libzip reads a large
// directory; once it answers false every read fails with ZIP_ER_CANCELLED.
zip_source_t* ArchiveReadSource(const std::wstring& path, std::function<bool()> keepGoing, zip_error_t* error);

} // namespace kvn::backup
