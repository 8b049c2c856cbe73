/*
 * Parses a bitmap file held in memory into a BITMAPINFO and a pointer to its pixels inside that
 * same buffer.
 */
#include "Bitmap.h"

#include <cstdint>

#include "LittleEndian.h"

namespace vq {

// A 14-byte file header, a 40-byte info header, then the pixels from the offset the file header
// gives.
bool DecodePicture(PictureFile file, DecodedPicture& out) {
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 40;
    // Checking the length first keeps every header read below inside the file.
    if (file.length < kFileHeader + kInfoHeader || file.bytes[0] != 'B' || file.bytes[1] != 'M') return false;
    auto u32 = [&](uint32_t at) { return GetU32(file.bytes + at); };
    auto u16 = [&](uint32_t at) { return GetU16(file.bytes + at); };
    const uint32_t pixelsAt = u32(10);
    BITMAPINFOHEADER& h = out.info.bmiHeader;
    h.biSize = u32(kFileHeader);
    h.biWidth = static_cast<LONG>(u32(kFileHeader + 4));
    h.biHeight = static_cast<LONG>(u32(kFileHeader + 8));
    h.biPlanes = u16(kFileHeader + 12);
    h.biBitCount = u16(kFileHeader + 14);
    h.biCompression = u32(kFileHeader + 16);
    if (h.biSize != kInfoHeader || h.biWidth <= 0 || h.biHeight <= 0 || h.biPlanes != 1 || h.biBitCount != 24 ||
        h.biCompression != BI_RGB)
        return false;
    // Each pixel row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded
    // up to 16.
    const uint64_t stride = (uint64_t(h.biWidth) * 3 + 3) / 4 * 4;
    // The pixels must start after both headers and fit in the file; the 64-bit sum keeps a huge
    // height from wrapping.
    if (pixelsAt < kFileHeader + kInfoHeader || pixelsAt + stride * uint64_t(h.biHeight) > file.length) return false;
    h.biSizeImage = 0;
    out.bits = file.bytes + pixelsAt;
    return true;
}

}  // namespace vq
