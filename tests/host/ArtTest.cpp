// artgen end to end: the five pictures are complete 24-bit bottom-up bitmap files of exactly the
// stated bytes, each showing the colours of its scene, and the icon file holds the eight images
// of the stated sizes and depths. The files are read here byte by byte, not through artgen's code.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using vq::Bytes;

namespace {

// Every test in the suite uses this folder, which SetUpTestSuite empties and recreates before
// artgen runs.
fs::path Work() { return vq::test::WorkFolder("art"); }

// Little-endian reads. Bytes::at throws when out of range, so a file that is too short fails the
// test instead of being read past its end.
uint32_t U32(const Bytes& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}
uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

class ArtTest : public ::testing::Test {
protected:
    // Runs artgen once for the whole suite. A non-zero exit status stops the setup through the
    // ASSERT.
    static void SetUpTestSuite() {
        fs::remove_all(Work());
        fs::create_directories(Work());
        const std::string cmd = std::string(VQ_ARTGEN) + " --assets " + VQ_SOURCE_DIR + "/assets --out " + Work().string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(Work()); }
};

struct Rgb {
    int r, g, b;
};

// The pixel at (x, y) counted from the top-left corner of a bottom-up 24-bit bitmap.
Rgb PixelAt(const Bytes& bmp, int width, int height, int x, int y) {
    // 54 is the 14-byte file header plus the 40-byte information header. Row y counted from the
    // top is stored as row height-1-y, and bytes come in blue, green, red order. For 512 x 512,
    // pixel (0, 0) is at 54 + 511*512*3 = 784950.
    const size_t at = 54 + (size_t(height - 1 - y) * width + x) * 3;
    return {bmp.at(at + 2), bmp.at(at + 1), bmp.at(at)};
}

// Share of the pixels in a rectangle (top-left origin) that satisfy a test.
double Share(const Bytes& bmp, int width, int height, int x0, int y0, int x1, int y1,
             const std::function<bool(Rgb)>& test) {
    // x1 and y1 are exclusive. An empty rectangle gives 0/0, which is NaN and fails every
    // EXPECT_GT.
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) hits += test(PixelAt(bmp, width, height, x, y)) ? 1 : 0;
    return double(hits) / all;
}

struct PictureRow {
    const char* name;
    int width, height;
    uint32_t bytes;
};

// The sizes are 54 + width*height*3: 512*512*3 + 54 = 786486, and 1024*396*3 + 54 = 1216566.
constexpr PictureRow kPictures[] = {
    {"MainBackdrop", 512, 512, 786486},  {"LicenceBackdrop", 512, 512, 786486},
    {"FontBackdrop", 512, 512, 786486},  {"AboutBackdrop", 512, 512, 786486},
    {"FontPreviewPicture", 1024, 396, 1216566},
};

TEST_F(ArtTest, PicturesAreCompleteUncompressed24BitBottomUpBitmaps) {
    for (const PictureRow& p : kPictures) {
        SCOPED_TRACE(p.name);
        const Bytes b = vq::test::ReadBytes((Work() / (std::string(p.name) + ".bmp")).string());
        ASSERT_EQ(b.size(), p.bytes);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(U32(b, 2), p.bytes);   // file size
        EXPECT_EQ(U32(b, 10), 54u);      // pixels from byte 54 on: no palette
        EXPECT_EQ(U32(b, 14), 40u);      // information header
        EXPECT_EQ(int32_t(U32(b, 18)), p.width);
        EXPECT_EQ(int32_t(U32(b, 22)), p.height);  // positive: rows from the bottom up
        EXPECT_EQ(U16(b, 26), 1);        // planes
        EXPECT_EQ(U16(b, 28), 24);       // bits per pixel
        EXPECT_EQ(U32(b, 30), 0u);       // BI_RGB, no compression
        EXPECT_EQ(U32(b, 46), 0u);       // no colour table
        // The check holds only because 512*3 and 1024*3 are multiples of 4. Any other width would
        // need padded rows.
        EXPECT_EQ(54u + uint32_t(p.width * 3 * p.height), p.bytes);  // rows need no padding
    }
}

TEST_F(ArtTest, PicturesShowTheirScenes) {
    auto load = [](const char* name) { return vq::test::ReadBytes((Work() / (std::string(name) + ".bmp")).string()); };
    const auto green = [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; };
    const auto sepia = [](Rgb c) { return c.r > c.g && c.g > c.b && c.r - c.b > 40; };
    const auto paleCyan = [](Rgb c) { return c.b >= c.r + 10 && c.g >= c.r + 10 && c.r > 120; };
    const auto yellow = [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 150; };
    const auto red = [](Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; };
    const auto orange = [](Rgb c) { return c.r > 200 && c.g > 100 && c.g < 170 && c.b < 60; };
    const auto greyGreen = [](Rgb c) { return c.g >= c.r && c.g >= c.b && c.g - c.b < 40 && c.g > 120; };
    const auto black = [](Rgb c) { return c.r < 32 && c.g < 32 && c.b < 32; };
    const auto white = [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };

    const Bytes main = load("MainBackdrop");
    EXPECT_GT(Share(main, 512, 512, 0, 0, 512, 280, sepia), 0.5);       // sepia sky and skyline
    EXPECT_GT(Share(main, 512, 512, 320, 230, 480, 340, green), 0.3);   // the bandana
    EXPECT_GT(Share(main, 512, 512, 18, 404, 214, 492, black), 0.4);    // the logo, lower left
    const Bytes licence = load("LicenceBackdrop");
    EXPECT_GT(Share(licence, 512, 512, 0, 0, 512, 400, paleCyan), 0.5);
    EXPECT_GT(Share(licence, 512, 512, 18, 404, 214, 492, black), 0.4);
    const Bytes font = load("FontBackdrop");
    EXPECT_GT(Share(font, 512, 512, 0, 0, 512, 240, yellow), 0.5);
    EXPECT_GT(Share(font, 512, 512, 60, 300, 480, 370, red), 0.2);      // the low-rider
    const Bytes about = load("AboutBackdrop");
    EXPECT_GT(Share(about, 512, 512, 0, 60, 512, 380, greyGreen), 0.4);
    EXPECT_GT(Share(about, 512, 512, 20, 290, 440, 380, orange), 0.2);  // the car
    const Bytes preview = load("FontPreviewPicture");
    EXPECT_GT(Share(preview, 1024, 396, 0, 0, 1024, 396, black), 0.5);  // a black banner
    EXPECT_GT(Share(preview, 1024, 396, 420, 15, 604, 70, white), 0.1); // its white heading
}

struct IconRow {
    int size, bits;
    bool png;
};

// This order must match the order of the directory entries, and it sets the order in which the
// image data is laid out. Only the 256 image is stored as PNG.
constexpr IconRow kIcon[] = {
    {16, 4, false}, {32, 8, false}, {16, 8, false}, {256, 32, true},
    {48, 32, false}, {32, 32, false}, {24, 32, false}, {16, 32, false},
};

TEST_F(ArtTest, IconHoldsTheEightImages) {
    const Bytes ico = vq::test::ReadBytes((Work() / "DEFAULT_ICON.ico").string());
    // A 6-byte header followed by eight 16-byte directory entries gives at least 134 bytes.
    ASSERT_GE(ico.size(), 6u + 16 * 8);
    EXPECT_EQ(U16(ico, 0), 0);
    EXPECT_EQ(U16(ico, 2), 1);  // icon
    ASSERT_EQ(U16(ico, 4), 8);
    // The images must follow one another with no gaps, in directory order, starting right after
    // the directory.
    size_t expectedOffset = 6 + 16 * 8;
    for (int i = 0; i < 8; ++i) {
        const IconRow& row = kIcon[i];
        SCOPED_TRACE(testing::Message() << "image " << i << ": " << row.size << " x " << row.size << " at " << row.bits);
        const size_t e = 6 + 16 * size_t(i);
        // A width or height byte of 0 stands for 256, which does not fit in a byte.
        EXPECT_EQ(ico[e], row.size == 256 ? 0 : row.size);
        EXPECT_EQ(ico[e + 1], row.size == 256 ? 0 : row.size);
        // The colour count is 16 only for the 4-bit image. The 8-bit image is expected to give 0
        // here as well.
        EXPECT_EQ(ico[e + 2], row.bits == 4 ? 16 : 0);
        EXPECT_EQ(U16(ico, e + 4), 1);
        EXPECT_EQ(U16(ico, e + 6), row.bits);
        const uint32_t bytes = U32(ico, e + 8), offset = U32(ico, e + 12);
        EXPECT_EQ(offset, expectedOffset);
        ASSERT_LE(size_t(offset) + bytes, ico.size());
        expectedOffset = offset + bytes;
        if (row.png) {
            const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            ASSERT_TRUE(std::equal(signature.begin(), signature.end(), ico.begin() + offset));
            // Bytes 12 to 15 hold the first chunk type. The letters I, H, D, R read little-endian
            // give 0x52444849.
            EXPECT_EQ(U32(ico, offset + 12), 0x52444849u);  // "IHDR"
            const auto be32 = [&](size_t at) {
                return uint32_t(ico[at]) << 24 | uint32_t(ico[at + 1]) << 16 | uint32_t(ico[at + 2]) << 8 | ico[at + 3];
            };
            // PNG stores its width and height big-endian, unlike the icon's own fields.
            EXPECT_EQ(be32(offset + 16), 256u);
            EXPECT_EQ(be32(offset + 20), 256u);
            EXPECT_EQ(ico[offset + 24], 8);  // 8 bits a channel
            EXPECT_EQ(ico[offset + 25], 6);  // RGBA: 32 bits a pixel
            continue;
        }
        EXPECT_EQ(U32(ico, offset), 40u);
        EXPECT_EQ(int32_t(U32(ico, offset + 4)), row.size);
        // The stored height is twice the image height because the bitmap holds the colour image
        // followed by the 1-bit mask.
        EXPECT_EQ(int32_t(U32(ico, offset + 8)), row.size * 2);  // colour image and mask
        EXPECT_EQ(U16(ico, offset + 14), row.bits);
        // Depths of 8 bits or fewer carry a palette of 2^bits entries of 4 bytes each: 64 bytes at
        // 4 bits and 1024 at 8 bits.
        const size_t palette = row.bits <= 8 ? (size_t(1) << row.bits) * 4 : 0;
        // Each row is padded to 32 bits. At 16 x 16 and 4 bits, a colour row takes (64+31)/32*4 =
        // 8 bytes and a mask row takes 4 bytes, giving 40 + 64 + 12*16 = 296 bytes.
        const size_t colourRow = size_t(row.size * row.bits + 31) / 32 * 4, maskRow = size_t(row.size + 31) / 32 * 4;
        EXPECT_EQ(bytes, 40 + palette + (colourRow + maskRow) * row.size);
    }
    // The last image must end exactly at the end of the file, leaving no trailing bytes.
    EXPECT_EQ(expectedOffset, ico.size());
}

// A second run into a subfolder must reproduce every file byte for byte, so artgen's output
// depends only on its assets.
TEST_F(ArtTest, SameBytesOnASecondRun) {
    const fs::path again = Work() / "again";
    fs::create_directories(again);
    const std::string cmd = std::string(VQ_ARTGEN) + " --assets " + VQ_SOURCE_DIR + "/assets --out " + again.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : {"MainBackdrop.bmp", "LicenceBackdrop.bmp", "FontBackdrop.bmp", "AboutBackdrop.bmp",
                             "FontPreviewPicture.bmp", "DEFAULT_ICON.ico"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(vq::test::ReadBytes((Work() / name).string()) == vq::test::ReadBytes((again / name).string()));
    }
}

TEST_F(ArtTest, MissingDrawingFailsTheRun) {
    const fs::path assets = Work() / "broken-assets";
    fs::create_directories(assets / "art");
    // The copy of the art folder leaves out only AboutBackdrop.svg.
    for (const auto& entry : fs::directory_iterator(fs::path(VQ_SOURCE_DIR) / "assets" / "art"))
        if (entry.path().filename() != "AboutBackdrop.svg") fs::copy(entry.path(), assets / "art");
    // artgen's error output is discarded by the shell. The test requires only that the run exits
    // with a non-zero status.
    const std::string cmd = std::string(VQ_ARTGEN) + " --assets " + assets.string() + " --out " +
                            (Work() / "broken").string() + " 2>/dev/null";
    fs::create_directories(Work() / "broken");
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
