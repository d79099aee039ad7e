// The in-process SHA-256 against the system's provider, on the processor's
// SHA instructions and on the plain code, fed in pieces that cut the 64-byte
// blocks at every kind of place.
#include <gtest/gtest.h>

#include <windows.h>
#include <bcrypt.h>

#include <random>
#include <string>

#include "core/Sha256.h"

namespace {

// The digest comes from BCrypt's SHA-256 in a single call and is returned as lower-case hex, the
// form HexDigest gives.
std::string SystemDigest(const std::string& bytes) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32] = {};
    EXPECT_TRUE(BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0)));
    EXPECT_TRUE(BCRYPT_SUCCESS(::BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0)));
    ::BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), static_cast<ULONG>(bytes.size()), 0);
    ::BCryptFinishHash(hash, digest, sizeof digest, 0);
    ::BCryptDestroyHash(hash);
    ::BCryptCloseAlgorithmProvider(alg, 0);
    std::string hex;
    for (unsigned char b : digest) {
        // Each byte becomes two hex digits, high nibble first.
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return hex;
}

// The destructor switches back to the accelerated code, even when a check in between fails.
struct PlainCode {
    explicit PlainCode(bool plain) { kv::Sha256::UsePlainCode(plain); }
    ~PlainCode() { kv::Sha256::UsePlainCode(false); }
};

} // namespace

TEST(Sha256, MatchesTheSystemProviderInAnyPieces) {
    // The fixed seed makes the data and the piece sizes the same on every run.
    std::mt19937 rng(7);
    std::string data(3 * 65536 + 77, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    // The lengths sit around 56, where the length field no longer fits in the last block, and
    // around whole 64-byte blocks.
    const size_t lengths[] = {0, 1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 65536, data.size()};
    for (bool plain : {false, true}) {
        PlainCode mode(plain);
        for (size_t length : lengths) {
            const std::string bytes = data.substr(0, length);
            kv::Sha256 sum;
            for (size_t at = 0; at < length;) {
                // Pieces are mostly under 200 bytes or under 100000. A piece can be 0, which
                // checks that an empty Add changes nothing.
                const size_t piece = std::min<size_t>(length - at, rng() % 2 ? rng() % 200 : rng() % 100000);
                sum.Add(bytes.data() + at, piece);
                at += piece;
            }
            EXPECT_EQ(sum.HexDigest(), SystemDigest(bytes)) << length << (plain ? " plain" : " accelerated");
        }
    }
    if (!kv::Sha256::Accelerated()) GTEST_LOG_(INFO) << "no SHA instructions here: only the plain code ran";
}
