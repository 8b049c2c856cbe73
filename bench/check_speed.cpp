// How fast each candidate for the blocks' check value reads a 16 MiB block (FontsTxdDefault, a
// copy in this program's read-only data, mapped from the file as the installer's blocks are),
// built with the installer's compiler and flags and run under Wine by bench/check_speed.py:
//
//   check_speed.exe CANDIDATE ROUNDS
//
// prints "CANDIDATE BYTES COLD_MS WARM_MEDIAN_MS VALUE": the first pass over the block after the
// start (its pages first touched), then the median of ROUNDS passes more. Each candidate is checked
// against a published value before it is timed. The candidates: CRC-32 (the ZIP polynomial) a
// byte at a time and sliced by 8 and by 16 bytes, Adler-32, XXH32 (the installer's, payload/Xxh32)
// and XXH64; and two floors, a byte of every page and a plain sum of the u32 words.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LittleEndian.h"
#include "Xxh32.h"

extern "C" const unsigned char vq_speed_block[];  // check_speed.S: s32 length, then the bytes

namespace {

using vq::GetU32;

// The CRC-32 tables: kCrc[0] a byte at a time; kCrc[k] the same byte k bytes further back.
uint32_t kCrc[16][256];
void MakeCrcTables() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        kCrc[0][i] = c;
    }
    for (int k = 1; k < 16; ++k)
        for (int i = 0; i < 256; ++i) kCrc[k][i] = (kCrc[k - 1][i] >> 8) ^ kCrc[0][kCrc[k - 1][i] & 0xFF];
}
uint32_t CrcBytes(uint32_t c, const uint8_t* p, size_t n) {
    for (; n; --n, ++p) c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
}
uint32_t Slice4(uint32_t word, int table) {
    return kCrc[table + 3][word & 0xFF] ^ kCrc[table + 2][(word >> 8) & 0xFF] ^ kCrc[table + 1][(word >> 16) & 0xFF] ^
           kCrc[table][word >> 24];
}
uint64_t Crc32(const uint8_t* p, size_t n) { return ~CrcBytes(~0u, p, n); }
uint64_t Crc32Slice8(const uint8_t* p, size_t n) {
    uint32_t c = ~0u;
    for (; n >= 8; n -= 8, p += 8) c = Slice4(GetU32(p) ^ c, 4) ^ Slice4(GetU32(p + 4), 0);
    return ~CrcBytes(c, p, n);
}
uint64_t Crc32Slice16(const uint8_t* p, size_t n) {
    uint32_t c = ~0u;
    for (; n >= 16; n -= 16, p += 16)
        c = Slice4(GetU32(p) ^ c, 12) ^ Slice4(GetU32(p + 4), 8) ^ Slice4(GetU32(p + 8), 4) ^ Slice4(GetU32(p + 12), 0);
    return ~CrcBytes(c, p, n);
}

uint64_t Adler32(const uint8_t* p, size_t n) {
    constexpr uint32_t kModulus = 65521;
    constexpr size_t kRun = 5552;  // the most bytes before the sums may overflow
    uint32_t a = 1, b = 0;
    while (n) {
        size_t k = std::min(n, kRun);
        n -= k;
        for (; k; --k) b += a += *p++;
        a %= kModulus;
        b %= kModulus;
    }
    return (b << 16) | a;
}

// XXH64 as its published description defines it (seed 0).
constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                   kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;
uint64_t Rotate(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
uint64_t Get64(const uint8_t* p) { return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }
uint64_t Round64(uint64_t acc, uint64_t lane) { return Rotate(acc + lane * kP2, 31) * kP1; }
uint64_t Merge64(uint64_t acc, uint64_t lane) { return (acc ^ Round64(0, lane)) * kP1 + kP4; }
uint64_t Xxh64(const uint8_t* p, size_t n) {
    const uint8_t* end = p + n;
    uint64_t h;
    if (n >= 32) {
        uint64_t a1 = kP1 + kP2, a2 = kP2, a3 = 0, a4 = 0 - kP1;
        for (; end - p >= 32; p += 32) {
            a1 = Round64(a1, Get64(p));
            a2 = Round64(a2, Get64(p + 8));
            a3 = Round64(a3, Get64(p + 16));
            a4 = Round64(a4, Get64(p + 24));
        }
        h = Rotate(a1, 1) + Rotate(a2, 7) + Rotate(a3, 12) + Rotate(a4, 18);
        h = Merge64(Merge64(Merge64(Merge64(h, a1), a2), a3), a4);
    } else {
        h = kP5;
    }
    h += n;
    for (; end - p >= 8; p += 8) h = Rotate(h ^ Round64(0, Get64(p)), 27) * kP1 + kP4;
    if (end - p >= 4) {
        h = Rotate(h ^ (GetU32(p) * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p) h = Rotate(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

uint64_t Xxh32(const uint8_t* p, size_t n) { return vq::Xxh32(p, n); }
uint64_t PageTouch(const uint8_t* p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i < n; i += 4096) s += p[i];
    return s;
}
uint64_t WordSum(const uint8_t* p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i + 4 <= n; i += 4) s += GetU32(p + i);
    return s;
}

struct Candidate {
    const char* name;
    uint64_t (*hash)(const uint8_t*, size_t);
    const char* text;  // a published value: the hash of this text
    uint64_t value;
};
const char kFox[] = "Nobody inspects the spammish repetition";
const Candidate kCandidates[] = {
    {"page-touch", PageTouch, nullptr, 0},
    {"word-sum", WordSum, nullptr, 0},
    {"crc32", Crc32, "123456789", 0xCBF43926},
    {"crc32-slice8", Crc32Slice8, "123456789", 0xCBF43926},
    {"crc32-slice16", Crc32Slice16, "123456789", 0xCBF43926},
    {"adler32", Adler32, "Wikipedia", 0x11E60398},
    {"xxh32", Xxh32, kFox, 0xE2293B2F},
    {"xxh64", Xxh64, kFox, 0xFBCEA83C8A378BF1ull},
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_speed CANDIDATE ROUNDS\n");
        return 2;
    }
    MakeCrcTables();
    const Candidate* c = nullptr;
    for (const Candidate& k : kCandidates)
        if (!std::strcmp(k.name, argv[1])) c = &k;
    if (!c) {
        std::fprintf(stderr, "check_speed: no candidate %s\n", argv[1]);
        return 2;
    }
    if (c->text && c->hash(reinterpret_cast<const uint8_t*>(c->text), std::strlen(c->text)) != c->value) {
        std::fprintf(stderr, "check_speed: %s does not give its published value\n", c->name);
        return 1;
    }
    const uint8_t* block = vq_speed_block + 4;
    const size_t size = GetU32(vq_speed_block);
    LARGE_INTEGER frequency, from, to;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&from);
    const uint64_t value = c->hash(block, size);
    QueryPerformanceCounter(&to);
    const double cold = Milliseconds(from, to, frequency);
    std::vector<double> warm;
    for (int r = 0; r < std::max(1, std::atoi(argv[2])); ++r) {
        QueryPerformanceCounter(&from);
        if (c->hash(block, size) != value) return 1;
        QueryPerformanceCounter(&to);
        warm.push_back(Milliseconds(from, to, frequency));
    }
    std::sort(warm.begin(), warm.end());
    std::printf("%s %u %.3f %.3f %llx\n", c->name, static_cast<unsigned>(size), cold, warm[warm.size() / 2],
                static_cast<unsigned long long>(value));
    return 0;
}
