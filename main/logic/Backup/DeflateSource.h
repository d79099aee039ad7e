#pragma once
// A libzip source that hands libzip a file's data already deflated, with
// its CRC and size. Worker threads deflate the archive's files ahead of the
// writer, in list order, each file into memory; files too large for that,
// and any file no worker has started when libzip asks for it, are deflated
// as libzip reads them. One deflate stream per thread is reset per file:
// libzip's own compressor sets up a new stream per entry, which costs more
// than compressing a small file does.
#include <memory>
#include <string>

#include <zip.h>

namespace kvn::backup {

class TDeflatePool;

// The file as deflated data with its CRC and size (known once read); nullptr
// with error set when the file cannot be looked at.
zip_source_t* DeflateFileSource(zip_t* za, const std::wstring& path, const std::shared_ptr<TDeflatePool>& pool);

} // namespace kvn::backup
