#pragma once
// The few facts of a Windows executable (PE32) that tell the loader block apart:
//   0x00  "MZ"                 0x3C  u32 offset of the PE signature (e_lfanew)
//   e_lfanew:  "PE\0\0", then the file header (20 bytes):
//     +4  u16 machine (0x14C = Intel 386)   +20 u16 size of the optional header
//   optional header at e_lfanew + 24:
//     +0  u16 magic (0x10B = PE32)  +56 u32 size of image   +68 u16 subsystem (2 = Windows GUI)
#include "tools/payload/Bytes.h"

#include <cstdint>
#include <string>

namespace vq {

constexpr uint16_t kPeDosMagic = 0x5A4D;         // "MZ"
constexpr size_t kPeLfanewOffset = 0x3C;
constexpr uint32_t kPeSignature = 0x00004550;    // "PE\0\0"
constexpr uint16_t kPeMachineI386 = 0x014C;
constexpr size_t kPeFileHeaderSize = 20;
constexpr uint16_t kPeOptionalMagicPe32 = 0x010B;
constexpr size_t kPeOptionalSizeOfImage = 56;
constexpr size_t kPeOptionalSubsystem = 68;
constexpr size_t kPeOptionalMinimumSize = 96;
constexpr uint16_t kPeSubsystemGui = 2;
constexpr uint32_t kLoaderImageSize = 0x47000;

struct PeFacts {
    uint16_t machine = 0, magic = 0, subsystem = 0;
    uint32_t imageSize = 0;
};

// Reads the facts, checking "MZ", the signature and the header sizes; false with the first fact
// that does not hold.
bool ReadPe(const Bytes& file, PeFacts& facts, std::string& fact);

// A minimal PE32 GUI header for Intel 386 with the given image size, zero-padded to `length`:
// the shape of the loader as far as the build's check goes (used by tests and local builds).
Bytes MakePeShape(uint32_t imageSize, size_t length);

}  // namespace vq
