/*
 * Computes SHA-256 incrementally. Add gathers bytes into 64-byte blocks, hands whole blocks to
 * Compress, and keeps the remainder in pending_. HexDigest appends the padding and bit length,
 * reads the eight state words out as hex and resets the object. Compress chooses between the
 * processor's SHA instructions and the portable rounds on every call. Both routines update the
 * same eight-word state in the same layout, so the two can take turns within one hash. The choice
 * rests on a processor check made once at start-up and on a process-wide switch set by tests.
 */
#include "core/Sha256.h"

#include <cpuid.h>
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kv {

namespace {

// The 64 round constants of the SHA-256 standard, one added per round; the 16-byte alignment lets
// CompressSha fetch four at a time with an aligned load.
alignas(16) constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void CompressPlain(uint32_t state[8], const unsigned char* data, size_t blocks) {
    for (; blocks > 0; --blocks, data += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t{data[4 * i]} << 24) | (uint32_t{data[4 * i + 1]} << 16) |
                   (uint32_t{data[4 * i + 2]} << 8) | uint32_t{data[4 * i + 3]};
        // Expands the 16 block words into the 64-word schedule, each new word built from the words
        // 2, 7, 15 and 16 places back.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        // In each round only a and e take new values; the other six shift down one place.
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding the block's result onto the incoming state, rather than replacing it, is what
        // chains one block to the next.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

// The state lives in two registers as ABEF and CDGH, the order the SHA
// round instruction takes.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressSha(uint32_t state[8], const unsigned char* data,
                                                               size_t blocks) {
    // Reverses the bytes within each 32-bit lane, so the words are read big-endian, as
    // CompressPlain reads them.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);   // CDAB
    __m128i cdgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);  // EFGH
    // The two shuffled halves recombine into ABEF and CDGH.
    __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefSaved = abef, cdghSaved = cdgh;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
#pragma GCC unroll 16
        // Sixteen groups of four rounds. Each sha256rnds2 does two rounds, and the second call
        // takes the upper two words of m through the 0x0E shuffle.
        for (int g = 0; g < 16; ++g) {
            const __m128i m = _mm_add_epi32(w[g & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, m);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(m, 0x0E));
            // Groups 12 to 15 were produced while g ran from 8 to 11, so the last four passes
            // compute no schedule.
            if (g < 12) {
                // Words 4(g+4).. from the four groups before them; they take the slot of group g.
                __m128i next = _mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]);
                // Adds the words 7 back, which straddle the two newest groups; msg2 then adds the
                // terms from the words 2 back.
                next = _mm_add_epi32(next, _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
                w[g & 3] = _mm_sha256msg2_epu32(next, w[(g + 3) & 3]);
            }
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }

    // Undoes the opening rearrangement, so state_ holds A to H in order again for the plain code
    // or for HexDigest.
    tmp = _mm_shuffle_epi32(abef, 0x1B);    // FEBA
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);   // DCHG
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(tmp, cdgh, 0xF0));   // DCBA
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(cdgh, tmp, 8));      // HGFE
}

bool HasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 reports SSSE3 and SSE4.1 in ECX, and leaf 7 subleaf 0 reports SHA in EBX; a processor
    // without leaf 7 counts as lacking SHA.
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool sse = (c & bit_SSSE3) && (c & bit_SSE4_1);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return sse && (b & bit_SHA);
}

// Checked once during static initialisation; Accelerated reports this value even while the plain
// code is forced.
const bool kHasSha = HasShaInstructions();
std::atomic<bool> plainForced{false};

void Compress(uint32_t state[8], const unsigned char* data, size_t blocks) {
    // A relaxed load is enough, because both routines give the same result; a switch seen late
    // changes only the speed.
    if (kHasSha && !plainForced.load(std::memory_order_relaxed))
        CompressSha(state, data, blocks);
    else
        CompressPlain(state, data, blocks);
}

} // namespace

bool Sha256::Accelerated() noexcept { return kHasSha; }
void Sha256::UsePlainCode(bool plain) noexcept { plainForced = plain; }

Sha256::Sha256() noexcept { Reset(); }

void Sha256::Reset() noexcept {
    static constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The standard's initial hash values, with both counters zeroed, so the object starts a fresh
    // message.
    std::memcpy(state_, kInitial, sizeof state_);
    pendingBytes_ = 0;
    totalBytes_ = 0;
}

void Sha256::Add(const void* data, size_t bytes) noexcept {
    auto p = static_cast<const unsigned char*>(data);
    totalBytes_ += bytes;
    // First tops up a partly filled block. For example, with 60 bytes pending and 10 new ones, 4
    // complete the block, it is compressed, and the other 6 go on below.
    if (pendingBytes_ > 0) {
        const size_t take = std::min(bytes, 64 - pendingBytes_);
        std::memcpy(pending_ + pendingBytes_, p, take);
        pendingBytes_ += take;
        p += take;
        bytes -= take;
        if (pendingBytes_ < 64) return;
        Compress(state_, pending_, 1);
        pendingBytes_ = 0;
    }
    // Whole blocks are compressed straight from the caller's memory, without copying.
    if (bytes >= 64) {
        Compress(state_, p, bytes / 64);
        p += bytes & ~size_t{63};
        bytes &= 63;
    }
    // The remainder, 0 to 63 bytes, waits for the next Add or for HexDigest.
    std::memcpy(pending_, p, bytes);
    pendingBytes_ = bytes;
}

std::string Sha256::HexDigest() {
    // The length must be taken before the Add below raises totalBytes_.
    const uint64_t bits = totalBytes_ * 8;
    unsigned char tail[72] = {0x80};
    // The 0x80 byte, the zeros and the 8-byte length then end exactly on a block boundary. With 3
    // bytes pending, padding is 53 and 61 bytes are added, making 64. With 60 pending, padding is
    // 60 and 68 bytes are added, making 128.
    const size_t padding = (pendingBytes_ < 56 ? 56 : 120) - pendingBytes_;
    for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Add(tail, padding + 8);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each state word becomes eight hex digits, most significant first, for 64 digits in all.
    for (uint32_t word : state_)
        for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 15];
    Reset();
    return hex;
}

} // namespace kv
