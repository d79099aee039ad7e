/*
 * Reads a volume's total size in two ways for a given root. Each returns -1 for an empty root or a
 * failed query.
 */
#include "core/DiskInfoFAT32.h"

#include <windows.h>

#include "core/Handles.h"

namespace kv {

int64_t GetDiskTotalSize(const std::wstring& root) {
    if (root.empty()) return -1;   // an empty text would mean the current drive
    ErrorModeGuard quiet;
    ULARGE_INTEGER total{};
    if (!::GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr)) return -1;
    return static_cast<int64_t>(total.QuadPart);
}

int64_t DiskTotalBytes(const std::wstring& root) {
    if (root.empty()) return -1;
    ErrorModeGuard quiet;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!::GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return -1;
    // The first factor is widened before multiplying, so the product is formed in 64 bits. For
    // example, 8 sectors of 512 bytes and 1,000,000 clusters give 4,096,000,000, which is beyond
    // 32 bits.
    return static_cast<int64_t>(sectorsPerCluster) * bytesPerSector * totalClusters;
}

} // namespace kv
