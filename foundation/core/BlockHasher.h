#pragma once
// The copy loop of a split or join hands every block to two SHA-256 sums,
// the volume's and the whole file's, each summed on a thread of its own
// while the caller reads and writes the next block. Blocks live in a small
// ring of buffers; a buffer is handed out again only when both sums are
// done with it.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Sha256.h"

namespace kv::split {

class TBlockHasher {
public:
    // Without hashing (hash false) it only hands out one buffer.
    TBlockHasher(size_t blockBytes, bool hash);
    ~TBlockHasher();
    TBlockHasher(const TBlockHasher&) = delete;
    TBlockHasher& operator=(const TBlockHasher&) = delete;

    size_t BlockBytes() const noexcept { return blockBytes_; }
    // The next buffer to read into (BlockBytes() long).
    char* Buffer();
    // Bytes at the start of the last Buffer(): into both sums.
    void Add(const char* buffer, size_t bytes);
    // A volume header: the volume's sum only (copied, the caller keeps its bytes).
    void AddToVolume(const std::array<char, 32>& header);
    // Wait for the sums; the volume's starts again for the next volume.
    std::string VolumeDigest();
    std::string WholeDigest();

private:
    class Lane;
    struct Slot {
        std::unique_ptr<char[]> bytes;
        uint64_t volumeTicket = 0, wholeTicket = 0;
    };
    size_t blockBytes_;
    std::vector<Slot> ring_;
    size_t next_ = 0, current_ = 0;
    std::unique_ptr<Lane> volume_, whole_;
};

} // namespace kv::split
