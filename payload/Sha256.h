#pragma once
// SHA-256 (FIPS 180-4), fed in pieces of any size: for the patch's files of earlier releases,
// which the installer tells by their length and digest, and for the build's list of the patch's
// files (payloadgen). Plain C++ with no system call, the same code in the installer and the host
// tools.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vq {

constexpr size_t kSha256Size = 32;
using Sha256Digest = std::array<uint8_t, kSha256Size>;

class Sha256 {
public:
    Sha256() { Restart(); }
    // Adds `size` bytes to the message.
    void Update(const uint8_t* data, size_t size);
    // The digest of everything added since the start (or the last Finish); the object then starts
    // a new message.
    [[nodiscard]] Sha256Digest Finish();

private:
    static constexpr size_t kBlockSize = 64;
    void Restart();
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_{};
    std::array<uint8_t, kBlockSize> pending_{};  // the start of a block not yet whole
    size_t pendingSize_ = 0;
    uint64_t messageSize_ = 0;  // in bytes
};

// The digest of one whole message.
[[nodiscard]] Sha256Digest Sha256Of(const uint8_t* data, size_t size);

}  // namespace vq
