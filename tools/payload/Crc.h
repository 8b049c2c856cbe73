#pragma once
// The key hash of the game's text files: JAMCRC, the bitwise complement of the CRC-32 of ZIP
// and PNG (reflected polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF), i.e. that
// CRC without its final complement.
#include <cstdint>
#include <optional>
#include <string>

namespace vq {

uint32_t Crc32(const void* data, size_t size);
uint32_t JamCrc(const std::string& key);

// Finds a key name that begins with `prefix` and hashes to `hash`: the prefix followed by
// kForgedSuffixLength letters from 'H' to 'O'. CRC-32 is affine over GF(2) in the message bits
// for a fixed length, so the three low bits of each suffix letter are solved for by Gaussian
// elimination (36 unknowns, 32 equations). Deterministic; nothing when the system has no solution.
constexpr int kForgedSuffixLength = 12;
std::optional<std::string> KeyWithHash(const std::string& prefix, uint32_t hash);

}  // namespace vq
