// XXH32, the payload blocks' check value, against known values: short texts, and xxhsum's own
// self-test buffer (the published values for 0, 1, 14 and 222 bytes, with seed 0 and seed
// prime 1; the other lengths, which reach each path of the tail, from the reference library).
#include "payload/Xxh32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

constexpr uint32_t kPrime32 = 2654435761u;

// xxhsum's self-test buffer: byte i is the top byte of prime32 * prime64^i (mod 2^64).
std::vector<uint8_t> SelfTestBuffer(size_t size) {
    std::vector<uint8_t> buffer(size);
    uint64_t generator = kPrime32;
    for (uint8_t& b : buffer) {
        b = static_cast<uint8_t>(generator >> 56);
        generator *= 11400714785074694797ull;
    }
    return buffer;
}

TEST(Xxh32, ShortTexts) {
    struct Case { std::string text; uint32_t hash; } cases[] = {
        {"", 0x02CC5D05}, {"a", 0x550D7456}, {"abc", 0x32D153FF},
        {"Nobody inspects the spammish repetition", 0xE2293B2F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Xxh32(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()), c.hash) << c.text;
}

TEST(Xxh32, SelfTestBufferOfEachLengthAndSeed) {
    struct Case { size_t size; uint32_t seed0, seedPrime; } cases[] = {
        {0, 0x02CC5D05, 0x36B78AE7},    {1, 0xCF65B03E, 0xB4545AA4},    {4, 0xA9DE7CE9, 0x2BAAFE83},
        {14, 0x1208E7E2, 0x6AF1D1FE},   {15, 0x6B859E14, 0xAD53090D},   {16, 0x93BA3759, 0xA94FC1E1},
        {17, 0x89FDC23E, 0xC9910739},   {19, 0x858FC8EA, 0x63826A8F},   {31, 0x5F40E562, 0x5C0C3350},
        {32, 0xD89829EC, 0xA5C44467},   {222, 0x5BD11DBD, 0x58803C5F},  {2367, 0x4C8A9773, 0x6D5366F6},
    };
    const std::vector<uint8_t> buffer = SelfTestBuffer(2367);
    for (const Case& c : cases) {
        EXPECT_EQ(Xxh32(buffer.data(), c.size), c.seed0) << c.size << " bytes";
        EXPECT_EQ(Xxh32(buffer.data(), c.size, kPrime32), c.seedPrime) << c.size << " bytes, seed prime 1";
    }
}

}  // namespace
