#pragma once
// A libzip source that hands libzip a file's data already deflated, with
// its CRC and size. Worker threads deflate the archive's files ahead of the
// writer, in list order, each file into memory; files too large for that,
// and any file no worker has started when libzip asks for it, are deflated
// as libzip reads them. One deflate stream per thread is reset per file:
// libzip's own compressor sets up a new stream per entry, which costs more
// than compressing a small file does.
#include <windows.h>

#include <memory>
#include <string>

#include <zip.h>

namespace kvn::backup {

class TDeflatePool;

// The file as deflated data with its CRC and size (known once read), its
// time and expected size taken from the attributes the caller looked up;
// nullptr with the archive's error set when no source could be made.
zip_source_t* DeflateFileSource(zip_t* za, const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& attributes,
                                const std::shared_ptr<TDeflatePool>& pool);

} // namespace kvn::backup
