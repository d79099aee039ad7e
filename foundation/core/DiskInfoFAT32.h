#pragma once
// Volume sizes for a drive root ("C:\").
#include <cstdint>
#include <string>

namespace kv {

// Total size of the volume in bytes (as far as this user's quota allows);
// -1 on failure. The extended query exists on every supported Windows, so it
// is called directly rather than looked up by name.
int64_t GetDiskTotalSize(const std::wstring& root);
// Sectors per cluster x bytes per sector x total clusters from the classic
// query, formed in 64 bits; -1 on failure. The classic query caps its counts
// on very large volumes; GetDiskTotalSize does not.
int64_t DiskTotalBytes(const std::wstring& root);

} // namespace kv
