#pragma once
// RenderWare texture dictionaries holding two Direct3D 9 DXT3 textures.
//
// Chunk header, 12 bytes: u32 type, u32 size of the contents (after this header, children
// included), u32 library version stamp 0x1803FFFF. With L = width x height (one texture's DXT3
// data), offsets from the start of the dictionary:
//
//   0          texture dictionary 0x16   size = total - 12
//   12           struct 0x01             size 4: u16 texture count = 2, u16 device id = 2 (D3D9)
//   28           texture native 0x15     size L + 116           texture 1 ("font2")
//   40             struct 0x01           size L + 92: the 88-byte record, then mip level 0
//   L + 144        extension 0x03        size 0
//   L + 156      texture native 0x15     size L + 116           texture 2 ("font1")
//   L + 168        struct 0x01           size L + 92
//   2L + 272       extension 0x03        size 0
//   2L + 284     extension 0x03          size 0: the dictionary's own, its last 12 bytes
//   total = 2L + 296
//
// Native texture record (88 bytes), then u32 L and the DXT3 blocks (16 bytes per 4x4 pixels,
// left to right, rows of blocks top to bottom):
//   0  u32 platform id 9          4  u32 filtering/addressing 0x1101
//   8  char[32] texture name      40 char[32] mask name (empty; bytes after its zero may be set)
//   72 u32 raster format 0x300    76 u32 FourCC "DXT3"
//   80 u16 width   82 u16 height  84 u8 depth 16   85 u8 mip levels 1
//   86 u8 raster type 4           87 u8 flags 0x09 (has alpha, compressed)
#include "tools/payload/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

enum RwChunkType : uint32_t {
    kRwStruct = 0x01,
    kRwExtension = 0x03,
    kRwTextureNative = 0x15,
    kRwTextureDictionary = 0x16,
};
constexpr uint32_t kRwVersionStamp = 0x1803FFFF;
constexpr size_t kRwChunkHeaderSize = 12;
constexpr uint16_t kTxdTextureCount = 2;
constexpr uint16_t kTxdDeviceD3d9 = 2;
constexpr uint32_t kTxdPlatformD3d9 = 9;
constexpr uint32_t kTxdFilterAddressing = 0x00001101;
constexpr size_t kTxdNameSize = 32;
constexpr uint32_t kTxdRasterFormat4444 = 0x00000300;
constexpr uint32_t kFourCcDxt3 = 0x33545844;  // "DXT3"
constexpr uint8_t kTxdDepth = 16;
constexpr uint8_t kTxdMipLevels = 1;
constexpr uint8_t kTxdRasterTexture = 4;
constexpr uint8_t kTxdFlagsAlphaCompressed = 0x09;
constexpr size_t kTxdRecordSize = 88;
constexpr size_t kTxdNativeOverhead = 116;  // texture native contents = L + 116
constexpr size_t kTxdStructOverhead = 92;   // its struct contents = L + 92
constexpr size_t kTxdFixedSize = 296;       // dictionary length = 2L + 296
constexpr const char* kTxdTextureNames[kTxdTextureCount] = {"font2", "font1"};

// Bytes 1..31 of a mask-name field (byte 0 is its zero). All zero in the game's own file.
using MaskTail = std::array<uint8_t, kTxdNameSize - 1>;

struct TxdTexture {
    std::string name;
    int width = 0, height = 0;
    Bytes dxt3;  // width x height bytes
};

inline size_t TxdLength(int width, int height) { return 2 * static_cast<size_t>(width) * height + kTxdFixedSize; }

Bytes WriteTxd(const std::vector<TxdTexture>& textures, const MaskTail& maskTail);

// Reads a dictionary of the shape above for textures of width x height, checking each fact in
// order; on failure returns false with the first fact that does not hold.
bool ReadTxd(const Bytes& file, int width, int height, std::vector<TxdTexture>& textures, std::string& fact);

}  // namespace vq
