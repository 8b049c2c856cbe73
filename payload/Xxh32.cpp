#include "Xxh32.h"

#include "LittleEndian.h"

namespace vq {
namespace {

constexpr uint32_t kPrime1 = 0x9E3779B1u;
constexpr uint32_t kPrime2 = 0x85EBCA77u;
constexpr uint32_t kPrime3 = 0xC2B2AE3Du;
constexpr uint32_t kPrime4 = 0x27D4EB2Fu;
constexpr uint32_t kPrime5 = 0x165667B1u;
constexpr size_t kStripeSize = 16;  // four lanes of a u32 each

constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
constexpr uint32_t Round(uint32_t accumulator, uint32_t lane) {
    return RotateLeft(accumulator + lane * kPrime2, 13) * kPrime1;
}

}  // namespace

// The input as little-endian u32 lanes: whole stripes of 16 bytes into four accumulators, which
// then converge; the length; the remaining u32 words, then the remaining bytes; the avalanche.
// An input shorter than a stripe starts from seed + prime 5 instead of the accumulators.
uint32_t Xxh32(const uint8_t* data, size_t size, uint32_t seed) {
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    uint32_t hash;
    if (size >= kStripeSize) {
        uint32_t a1 = seed + kPrime1 + kPrime2, a2 = seed + kPrime2, a3 = seed, a4 = seed - kPrime1;
        const uint8_t* const lastStripe = end - kStripeSize;
        do {
            a1 = Round(a1, GetU32(p));
            a2 = Round(a2, GetU32(p + 4));
            a3 = Round(a3, GetU32(p + 8));
            a4 = Round(a4, GetU32(p + 12));
            p += kStripeSize;
        } while (p <= lastStripe);
        hash = RotateLeft(a1, 1) + RotateLeft(a2, 7) + RotateLeft(a3, 12) + RotateLeft(a4, 18);
    } else {
        hash = seed + kPrime5;
    }
    hash += static_cast<uint32_t>(size);
    for (; end - p >= 4; p += 4) hash = RotateLeft(hash + GetU32(p) * kPrime3, 17) * kPrime4;
    for (; p < end; ++p) hash = RotateLeft(hash + *p * kPrime5, 11) * kPrime1;
    hash ^= hash >> 15;
    hash *= kPrime2;
    hash ^= hash >> 13;
    hash *= kPrime3;
    hash ^= hash >> 16;
    return hash;
}

}  // namespace vq
