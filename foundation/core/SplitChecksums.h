#pragma once
// The checksum file of a split set: "<first volume>.sha256" beside the first
// volume, in the format "sha256sum -c" reads: one line per volume in order,
// then one for the whole file under its own name. The 32-byte header stays
// as older sets have it; the checksums live only in this file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Sha256.h"

namespace kv::split {

std::wstring ChecksumFileName(const std::wstring& firstVolume);

struct TChecksums {
    std::vector<std::string> volumes;   // hex digest of volume 1, 2, ...
    std::string whole;                  // hex digest of the joined file
};

// Writes the file; volumeNames and wholeName are file names without folder.
void WriteChecksums(const std::wstring& path, const std::vector<std::wstring>& volumeNames,
                    const TChecksums& sums, const std::wstring& wholeName);
// Nothing when no file of that name exists; raises EFileError when the file
// is there but cannot be read or is not a list of at least two checksums.
// The names are for sha256sum; a join goes by the order of the lines, so a
// set renamed with its checksum file still joins.
std::optional<TChecksums> ReadChecksums(const std::wstring& path);

} // namespace kv::split
