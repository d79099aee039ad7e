#pragma once
// A libzip source that deflates one file as libzip reads it, with one
// deflate stream for the whole archive (reset per file) and large reads:
// libzip's own compressor sets up a new stream per entry, which costs more
// than compressing a small file does.
#include <memory>
#include <string>

#include <zip.h>

namespace kvn::backup {

class TDeflater;

// One per archive being written; outlives every source made from it.
std::shared_ptr<TDeflater> MakeDeflater(int level);

// The file as deflated data with its CRC and size (known once read); nullptr
// with error set when the file cannot be looked at.
zip_source_t* DeflateFileSource(zip_t* za, const std::wstring& path, std::shared_ptr<TDeflater> deflater);

} // namespace kvn::backup
