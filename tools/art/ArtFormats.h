#pragma once
// The two file formats the artwork is delivered in: the uncompressed 24-bit Windows bitmap of the
// pictures and the icon file of DEFAULT_ICON (a directory of images, each a device-independent
// bitmap with its AND mask, or a PNG).
#include <cstdint>
#include <vector>

namespace vq::art {

// Pixels in RGBA order, rows from the top down, alpha not premultiplied.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A complete bitmap file: 14-byte file header, 40-byte information header, then the pixels in
// blue, green, red order, rows from the bottom up, each row padded to 4 bytes. Transparent
// pixels are laid over black.
std::vector<uint8_t> Bitmap24(const Image& image);

// One image of an icon file, encoded.
struct IconImage {
    int width = 0, height = 0;
    int bitCount = 0;
    int colourCount = 0;  // palette entries for fewer than 8 bits, otherwise 0
    std::vector<uint8_t> data;

    // A palette image of 4 bits (the 16 standard colours) or 8 bits (a 6 x 6 x 6 colour cube and
    // 40 greys); pixels less than half opaque become transparent through the AND mask.
    static IconImage Indexed(const Image& image, int bits);
    // 32 bits, blue, green, red, alpha, with the AND mask made from the alpha.
    static IconImage TrueColour(const Image& image);
    // The image stored as the PNG file itself.
    static IconImage Png(const Image& image, const std::vector<uint8_t>& png);
};

// The icon file: the 6-byte header, a 16-byte entry per image, then the images in entry order.
std::vector<uint8_t> IconFile(const std::vector<IconImage>& images);

}  // namespace vq::art
