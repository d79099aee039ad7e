#pragma once
// SHA-256 in process: the processor's SHA instructions when it has them,
// plain code otherwise. The system's provider hashes at a few hundred MB/s
// under some hosts, which made checking a split set take longer than
// copying it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

class Sha256 {
public:
    Sha256() noexcept;
    void Add(const void* data, size_t bytes) noexcept;
    std::string HexDigest();   // lower-case hex; starts a new hash afterwards

    // Whether this processor has the SHA instructions; false forces the
    // plain code (for tests).
    static bool Accelerated() noexcept;
    static void UsePlainCode(bool plain) noexcept;

private:
    void Reset() noexcept;
    uint32_t state_[8];
    unsigned char pending_[64];
    size_t pendingBytes_ = 0;
    uint64_t totalBytes_ = 0;
};

} // namespace kv
