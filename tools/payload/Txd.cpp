/*
 * Writes and checks RenderWare texture dictionaries of two DXT3 textures in the fixed layout set
 * out in Txd.h. WriteTxd emits each chunk header through PutChunk, with contents sizes derived
 * from L, the first texture's data length. ReadTxd walks the same layout with a Cursor, checking
 * each header with ExpectChunk and each record field against the shared constants, and stops at
 * the first mismatch with a message in `fact`. The two functions share only those constants and
 * the chunk order, so a change to the layout must be made in both.
 */
#include "tools/payload/Txd.h"

#include <cstdio>

namespace vq {
namespace {

// Every header carries the same version stamp; `size` counts the contents after these 12 bytes,
// children included.
void PutChunk(Bytes& b, uint32_t type, size_t size) {
    PutU32(b, type);
    PutU32(b, size);
    PutU32(b, kRwVersionStamp);
}

// Upper-case hex with a 0x prefix, so 0x1101 prints as "0x1101"; the 16-byte buffer holds "0x",
// eight digits and the terminator.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Unknown types are named plain "chunk" in messages.
const char* ChunkName(uint32_t type) {
    switch (type) {
        case kRwStruct: return "struct";
        case kRwExtension: return "extension";
        case kRwTextureNative: return "texture native";
        case kRwTextureDictionary: return "texture dictionary";
        default: return "chunk";
    }
}

// Checks one chunk header at the cursor; `what` names it in the message.
bool ExpectChunk(Cursor& c, uint32_t type, size_t size, std::string& fact) {
    // The offset is taken before reading, so the message names where the header starts, e.g.
    // "struct chunk at offset 12". The name is that of the expected type, even when the type read
    // differs.
    const size_t at = c.Pos();
    uint32_t t = 0, s = 0, v = 0;
    const std::string where = std::string(ChunkName(type)) + " chunk at offset " + std::to_string(at);
    if (!c.U32(t) || !c.U32(s) || !c.U32(v)) return fact = where + " is cut short", false;
    if (t != type) return fact = where + " has type " + Hex(t) + ", expected " + Hex(type), false;
    if (s != size)
        return fact = where + " has contents size " + std::to_string(s) + ", expected " + std::to_string(size), false;
    if (v != kRwVersionStamp) return fact = where + " has version stamp " + Hex(v) + ", expected " + Hex(kRwVersionStamp), false;
    return true;
}

}  // namespace

Bytes WriteTxd(const std::vector<TxdTexture>& textures, const MaskTail& maskTail) {
    // The dictionary size 2L + 296 counts two textures of the first one's length; L = 65,536 gives
    // a 131,368-byte file whose first header says 131,356.
    const size_t L = textures.empty() ? 0 : textures[0].dxt3.size();
    Bytes b;
    b.reserve(2 * L + kTxdFixedSize);
    PutChunk(b, kRwTextureDictionary, 2 * L + kTxdFixedSize - kRwChunkHeaderSize);
    PutChunk(b, kRwStruct, 4);
    PutU16(b, textures.size());
    PutU16(b, kTxdDeviceD3d9);
    for (const TxdTexture& t : textures) {
        // Texture native contents of L + 116 are the 12-byte struct header, its L + 92 bytes (the
        // 88-byte record, the u32 length and the pixels), and the 12-byte empty extension.
        PutChunk(b, kRwTextureNative, t.dxt3.size() + kTxdNativeOverhead);
        PutChunk(b, kRwStruct, t.dxt3.size() + kTxdStructOverhead);
        PutU32(b, kTxdPlatformD3d9);
        PutU32(b, kTxdFilterAddressing);
        PutField(b, t.name, kTxdNameSize);
        // The mask field is a zero byte followed by the 31 caller-given tail bytes, so bytes set
        // after the terminator can be reproduced.
        PutU8(b, 0);  // the empty mask name
        PutBytes(b, maskTail.data(), maskTail.size());
        PutU32(b, kTxdRasterFormat4444);
        PutU32(b, kFourCcDxt3);
        PutU16(b, t.width);
        PutU16(b, t.height);
        PutU8(b, kTxdDepth);
        PutU8(b, kTxdMipLevels);
        PutU8(b, kTxdRasterTexture);
        PutU8(b, kTxdFlagsAlphaCompressed);
        PutU32(b, t.dxt3.size());
        PutBytes(b, t.dxt3.data(), t.dxt3.size());
        PutChunk(b, kRwExtension, 0);
    }
    // The dictionary's own empty extension comes after the last texture and ends the file.
    PutChunk(b, kRwExtension, 0);
    return b;
}

bool ReadTxd(const Bytes& file, int width, int height, std::vector<TxdTexture>& textures, std::string& fact) {
    textures.clear();
    // DXT3 stores one byte per pixel (16 bytes per 4x4 block), so 256 x 256 gives L = 65,536.
    const size_t L = static_cast<size_t>(width) * height;
    Cursor c(file.data(), file.size());
    if (!ExpectChunk(c, kRwTextureDictionary, file.size() - kRwChunkHeaderSize, fact)) return false;
    if (!ExpectChunk(c, kRwStruct, 4, fact)) return false;
    uint16_t count = 0, device = 0;
    if (!c.U16(count) || !c.U16(device)) return fact = "dictionary struct is cut short", false;
    if (count != kTxdTextureCount) return fact = "texture count is " + std::to_string(count) + ", expected " + std::to_string(kTxdTextureCount), false;
    if (device != kTxdDeviceD3d9) return fact = "device id is " + std::to_string(device) + ", expected " + std::to_string(kTxdDeviceD3d9), false;
    for (int i = 0; i < kTxdTextureCount; ++i) {
        const std::string tex = "texture " + std::to_string(i + 1);
        if (!ExpectChunk(c, kRwTextureNative, L + kTxdNativeOverhead, fact)) return false;
        if (!ExpectChunk(c, kRwStruct, L + kTxdStructOverhead, fact)) return false;
        TxdTexture t;
        std::string mask;
        uint32_t platform = 0, filter = 0, raster = 0, fourcc = 0, size = 0;
        uint16_t w = 0, h = 0;
        uint8_t depth = 0, mips = 0, type = 0, flags = 0;
        // The whole record is read before any field is checked, so a short record reports "cut
        // short" rather than a field mismatch.
        if (!c.U32(platform) || !c.U32(filter) || !c.Field(t.name, kTxdNameSize) || !c.Field(mask, kTxdNameSize) ||
            !c.U32(raster) || !c.U32(fourcc) || !c.U16(w) || !c.U16(h) || !c.U8(depth) || !c.U8(mips) ||
            !c.U8(type) || !c.U8(flags) || !c.U32(size))
            return fact = tex + " record is cut short", false;
        auto bad = [&](const std::string& field, const std::string& is, const std::string& expected) {
            fact = tex + " " + field + " is " + is + ", expected " + expected;
            return false;
        };
        if (platform != kTxdPlatformD3d9) return bad("platform id", std::to_string(platform), std::to_string(kTxdPlatformD3d9));
        if (filter != kTxdFilterAddressing) return bad("filtering and addressing", Hex(filter), Hex(kTxdFilterAddressing));
        // Names are expected in dictionary order: "font2" first, then "font1".
        if (t.name != kTxdTextureNames[i])
            return bad("name", "\"" + Printable(t.name) + "\"", std::string("\"") + kTxdTextureNames[i] + "\"");
        if (!mask.empty()) return bad("mask name", "\"" + Printable(mask) + "\"", "empty");
        if (raster != kTxdRasterFormat4444) return bad("raster format", Hex(raster), Hex(kTxdRasterFormat4444));
        if (fourcc != kFourCcDxt3) return bad("surface format", Hex(fourcc), "DXT3 (" + Hex(kFourCcDxt3) + ")");
        if (w != width) return bad("width", std::to_string(w), std::to_string(width));
        if (h != height) return bad("height", std::to_string(h), std::to_string(height));
        if (depth != kTxdDepth) return bad("depth", std::to_string(depth), std::to_string(kTxdDepth));
        if (mips != kTxdMipLevels) return bad("mip level count", std::to_string(mips), std::to_string(kTxdMipLevels));
        if (type != kTxdRasterTexture) return bad("raster type", std::to_string(type), std::to_string(kTxdRasterTexture));
        if (flags != kTxdFlagsAlphaCompressed) return bad("flags", Hex(flags), Hex(kTxdFlagsAlphaCompressed));
        if (size != L) return bad("mip level size", std::to_string(size), std::to_string(L));
        const uint8_t* pixels = nullptr;
        if (!c.Raw(pixels, L)) return fact = tex + " pixel data is cut short", false;
        t.width = w;
        t.height = h;
        t.dxt3.assign(pixels, pixels + L);
        if (!ExpectChunk(c, kRwExtension, 0, fact)) return false;
        textures.push_back(std::move(t));
    }
    if (!ExpectChunk(c, kRwExtension, 0, fact)) return false;
    // The inner headers fix the end of the last extension at 2L + 296. A longer file whose
    // dictionary header still claims its whole length passes every earlier check and is caught
    // only here.
    if (c.Pos() != file.size())
        return fact = std::to_string(file.size() - c.Pos()) + " bytes follow the dictionary's extension", false;
    return true;
}

}  // namespace vq
