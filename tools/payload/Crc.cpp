/*
 * Computes the CRC-32 of ZIP and PNG with a 256-entry lookup table built once at static
 * initialisation, and JamCrc as its complement. KeyWithHash builds on JamCrc: it hashes a base key
 * whose suffix is all 'H', measures how flipping each of the 36 low suffix bits changes that hash,
 * then solves the 32 resulting linear equations over GF(2) for the bits to flip. The answer is
 * checked by hashing it again before it is returned.
 */
#include "tools/payload/Crc.h"

#include <array>
#include <vector>

namespace vq {
namespace {

// Entry i is byte i run through eight shift-and-conditional-XOR steps with the reflected
// polynomial; for i = 128, seven plain shifts leave 1 and the eighth gives 0xEDB88320.
std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[i] = c;
    }
    return t;
}
const std::array<uint32_t, 256> kTable = MakeTable();

constexpr char kSuffixBase = 'H';  // 0x48: XOR with 0..7 gives 'H'..'O'

}  // namespace

uint32_t Crc32(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = 0xFFFFFFFFu;
    // Each data byte is XORed into the low byte of the register, which selects the table entry
    // that replaces the eight bits shifted out.
    for (size_t i = 0; i < size; ++i) c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Complementing the finished CRC cancels its final XOR with 0xFFFFFFFF, so the result is the bare
// register after the last byte.
uint32_t JamCrc(const std::string& key) { return ~Crc32(key.data(), key.size()); }

std::optional<std::string> KeyWithHash(const std::string& prefix, uint32_t hash) {
    constexpr int kUnknowns = 3 * kForgedSuffixLength;
    std::string base = prefix + std::string(kForgedSuffixLength, kSuffixBase);
    // For a fixed key length the hash is affine in the key bits, so any suffix hashes to h0 XORed
    // with the columns of the bits where it differs from this base.
    const uint32_t h0 = JamCrc(base);
    // Column j: how flipping unknown bit j changes the hash.
    std::vector<uint32_t> column(kUnknowns);
    for (int j = 0; j < kUnknowns; ++j) {
        std::string s = base;
        // Unknown j is bit j % 3 of suffix letter j / 3; j = 7 flips bit 1 of the third letter,
        // turning 'H' into 'J'.
        s[prefix.size() + j / 3] = static_cast<char>(s[prefix.size() + j / 3] ^ (1 << (j % 3)));
        column[j] = JamCrc(s) ^ h0;
    }
    // Rows of the augmented system: for hash bit r, bits over the unknowns plus the right side.
    struct Row { uint64_t coef; int rhs; };
    std::vector<Row> rows(32);
    // The chosen flips must XOR together to hash ^ h0; bit r of that value is the right side of
    // equation r.
    const uint32_t want = hash ^ h0;
    for (int r = 0; r < 32; ++r) {
        rows[r].coef = 0;
        for (int j = 0; j < kUnknowns; ++j)
            if ((column[j] >> r) & 1) rows[r].coef |= uint64_t{1} << j;
        rows[r].rhs = (want >> r) & 1;
    }
    std::vector<int> pivotOf(32, -1);
    int rank = 0;
    // Gauss-Jordan elimination over GF(2): the first row at or below `rank` with bit j set becomes
    // the pivot row, and bit j is cleared from every other row, above and below.
    for (int j = 0; j < kUnknowns && rank < 32; ++j) {
        int sel = -1;
        for (int r = rank; r < 32; ++r)
            if ((rows[r].coef >> j) & 1) { sel = r; break; }
        if (sel < 0) continue;
        std::swap(rows[rank], rows[sel]);
        for (int r = 0; r < 32; ++r)
            if (r != rank && ((rows[r].coef >> j) & 1)) {
                rows[r].coef ^= rows[rank].coef;
                rows[r].rhs ^= rows[rank].rhs;
            }
        pivotOf[rank] = j;
        ++rank;
    }
    // Rows past the rank have no coefficients left, so a right side of 1 there means 0 = 1 and
    // there is no solution.
    for (int r = rank; r < 32; ++r)
        if (rows[r].rhs) return std::nullopt;
    uint64_t x = 0;  // free unknowns stay 0
    // With the free unknowns at 0, each pivot row holds only its own pivot, which therefore equals
    // that row's right side.
    for (int r = 0; r < rank; ++r)
        if (rows[r].rhs) x |= uint64_t{1} << pivotOf[r];
    std::string s = base;
    for (int j = 0; j < kUnknowns; ++j)
        if ((x >> j) & 1) s[prefix.size() + j / 3] = static_cast<char>(s[prefix.size() + j / 3] ^ (1 << (j % 3)));
    // Hashes the built key once more and returns nothing unless it really gives `hash`.
    if (JamCrc(s) != hash) return std::nullopt;
    return s;
}

}  // namespace vq
