/*
 * Builds Windows bitmap and icon file bytes from RGBA images. Bitmap24 makes a whole 24-bit bitmap
 * file. The three IconImage makers each give one icon entry: a palette-indexed DIB, a 32-bit DIB,
 * or PNG bytes passed through unchanged. IconFile joins a list of entries into one icon file with
 * a directory of sizes and offsets. The DIB entries hold a header whose height is doubled, then
 * the colour rows, then the 1-bit AND mask from PutMask; rows run bottom up, each padded to four
 * bytes.
 */
#include "tools/art/ArtFormats.h"

#include <cstddef>

#include "payload/LittleEndian.h"

namespace vq::art {
namespace {

constexpr uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Bytes in one row, rounded up to a multiple of four: width 3 at 24 bits gives (72 + 31) / 32 * 4
// = 12, which is 9 pixel bytes and 3 of padding.
int Stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// Writes the 40-byte info header with no compression; imageBytes is the caller's count of
// everything after the header and palette.
void PutInfoHeader(std::vector<uint8_t>& b, int width, int height, int bits, uint32_t imageBytes, int colours) {
    PutU32(b, kInfoHeaderSize);
    PutU32(b, width);
    PutU32(b, height);
    PutU16(b, 1);
    PutU16(b, bits);
    PutU32(b, 0);  // BI_RGB
    PutU32(b, imageBytes);
    PutU32(b, kPixelsPerMetre);
    PutU32(b, kPixelsPerMetre);
    PutU32(b, colours);
    PutU32(b, 0);
}

struct Rgb {
    uint8_t r, g, b;
};

// For 4 bits, the 16 fixed colours. Otherwise 216 colours of a 6×6×6 cube in steps of 51, then 40
// greys that skip black and white, 256 entries in all.
std::vector<Rgb> Palette(int bits) {
    std::vector<Rgb> p;
    if (bits == 4) {
        p = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
             {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        return p;
    }
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back({static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51)});
    for (int i = 0; i < 40; ++i) {
        const auto v = static_cast<uint8_t>((i + 1) * 255 / 41);
        p.push_back({v, v, v});
    }
    return p;
}

// Weighted squared distance, with green counted most and blue least. The strict < keeps the lowest
// index on a tie.
int Nearest(const std::vector<Rgb>& palette, const uint8_t* px) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = px[0] - palette[i].r, dg = px[1] - palette[i].g, db = px[2] - palette[i].b;
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A pixel counts as opaque at alpha 128 or more; the same test picks the mask bits and the pixels
// that get a palette index.
bool Opaque(const Image& image, int x, int y) { return image.rgba[(std::size_t(y) * image.width + x) * 4 + 3] >= 128; }

// The AND mask: 1 bit a pixel, set where the pixel is transparent; rows from the bottom up.
void PutMask(std::vector<uint8_t>& b, const Image& image) {
    const int stride = Stride(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x)
            if (!Opaque(image, x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
}

// Colour rows plus mask rows: a 32×32 image at 4 bits gives (16 + 4) * 32 = 640 bytes.
uint32_t DibBytes(const Image& image, int bits) {
    return static_cast<uint32_t>((Stride(image.width, bits) + Stride(image.width, 1)) * image.height);
}

}  // namespace

std::vector<uint8_t> Bitmap24(const Image& image) {
    const int stride = Stride(image.width, 24);
    const uint32_t pixels = static_cast<uint32_t>(stride * image.height);
    std::vector<uint8_t> b;
    b.reserve(kFileHeaderSize + kInfoHeaderSize + pixels);
    b.push_back('B');
    b.push_back('M');
    PutU32(b, kFileHeaderSize + kInfoHeaderSize + pixels);
    PutU32(b, 0);
    PutU32(b, kFileHeaderSize + kInfoHeaderSize);
    PutInfoHeader(b, image.width, image.height, 24, pixels, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &image.rgba[std::size_t(y) * image.width * 4];
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* px = row + x * 4;
            // Colour is scaled by alpha and written blue first, so a fully transparent pixel
            // becomes black.
            for (int c : {2, 1, 0}) b.push_back(static_cast<uint8_t>(px[c] * px[3] / 255));
        }
        for (int pad = image.width * 3; pad < stride; ++pad) b.push_back(0);
    }
    return b;
}

IconImage IconImage::Indexed(const Image& image, int bits) {
    const std::vector<Rgb> palette = Palette(bits);
    // Only 4 bits gets a colour count (16); 8 bits records 0.
    IconImage out{image.width, image.height, bits, bits < 8 ? 1 << bits : 0, {}};
    std::vector<uint8_t>& b = out.data;
    // The height is doubled because the icon DIB's height covers both the colour rows and the mask
    // rows.
    PutInfoHeader(b, image.width, image.height * 2, bits, DibBytes(image, bits), 0);
    for (const Rgb& c : palette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    const int stride = Stride(image.width, bits);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            // Transparent pixels take index 0, and the mask hides them.
            const int index = Opaque(image, x, y) ? Nearest(palette, &image.rgba[(std::size_t(y) * image.width + x) * 4]) : 0;
            if (bits == 8)
                row[x] = static_cast<uint8_t>(index);
            else
                row[x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    PutMask(b, image);
    return out;
}

IconImage IconImage::TrueColour(const Image& image) {
    IconImage out{image.width, image.height, 32, 0, {}};
    std::vector<uint8_t>& b = out.data;
    PutInfoHeader(b, image.width, image.height * 2, 32, DibBytes(image, 32), 0);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* px = &image.rgba[(std::size_t(y) * image.width + x) * 4];
            // Pixels go out as blue, green, red, alpha with no premultiplying; the AND mask still
            // follows for readers that use it.
            for (int c : {2, 1, 0, 3}) b.push_back(px[c]);
        }
    PutMask(b, image);
    return out;
}

IconImage IconImage::Png(const Image& image, const std::vector<uint8_t>& png) {
    return {image.width, image.height, 32, 0, png};
}

std::vector<uint8_t> IconFile(const std::vector<IconImage>& images) {
    std::vector<uint8_t> b;
    PutU16(b, 0);
    PutU16(b, 1);  // an icon, not a cursor
    PutU16(b, images.size());
    // The 6-byte header and 16 bytes for each directory entry come first, so the first image
    // starts right after them.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const IconImage& i : images) {
        // A side of 256 or more is written as 0 in the one-byte field.
        b.push_back(static_cast<uint8_t>(i.width >= 256 ? 0 : i.width));
        b.push_back(static_cast<uint8_t>(i.height >= 256 ? 0 : i.height));
        b.push_back(static_cast<uint8_t>(i.colourCount));
        b.push_back(0);
        PutU16(b, 1);
        PutU16(b, i.bitCount);
        PutU32(b, i.data.size());
        PutU32(b, offset);
        offset += static_cast<uint32_t>(i.data.size());
    }
    for (const IconImage& i : images) b.insert(b.end(), i.data.begin(), i.data.end());
    return b;
}

}  // namespace vq::art
