// The texture dictionary writer and reader on a tiny 8 x 4 dictionary.
#include "tools/payload/Dxt3.h"
#include "tools/payload/Txd.h"

#include <gtest/gtest.h>

using namespace vq;

namespace {

// 8 x 4 pixels, so kL is 32. That is also the size of each texture's data here: two 4 x 4 DXT3
// blocks of 16 bytes.
constexpr int kW = 8, kH = 4;
constexpr size_t kL = kW * kH;

// This builds two textures named by the first two entries of kTxdTextureNames. Byte k of texture i
// holds k + 16 * i, so the second texture's data starts at 16.
Bytes Tiny(const MaskTail& tail) {
    std::vector<TxdTexture> t;
    for (int i = 0; i < 2; ++i) {
        Bytes px(kL);
        for (size_t k = 0; k < kL; ++k) px[k] = static_cast<uint8_t>(k + 16 * i);
        t.push_back({kTxdTextureNames[i], kW, kH, px});
    }
    return WriteTxd(t, tail);
}

}  // namespace

TEST(Txd, ChunkSequenceAndRecord) {
    MaskTail tail;
    tail.fill(0xCC);
    const Bytes b = Tiny(tail);
    // The 12-byte dictionary header plus its 16-byte struct make 28. Each texture takes 12 + kL +
    // 116, twice, and the closing extension takes 12: 2 * kL + 296 in all, which is 360 bytes
    // here.
    ASSERT_EQ(b.size(), 2 * kL + 296);
    // A chunk header holds its type, then the size of what follows the 12-byte header, then the
    // version stamp. A chunk nested inside another therefore starts 12 bytes into its parent.
    struct Chunk { size_t at; uint32_t type; size_t size; } chunks[] = {
        {0, kRwTextureDictionary, static_cast<uint32_t>(b.size() - 12)}, {12, kRwStruct, 4},
        {28, kRwTextureNative, kL + 116}, {40, kRwStruct, kL + 92}, {kL + 144, kRwExtension, 0},
        {kL + 156, kRwTextureNative, kL + 116}, {kL + 168, kRwStruct, kL + 92}, {2 * kL + 272, kRwExtension, 0},
        {2 * kL + 284, kRwExtension, 0}};
    for (const Chunk& c : chunks) {
        EXPECT_EQ(GetU32(b.data() + c.at), c.type) << c.at;
        EXPECT_EQ(GetU32(b.data() + c.at + 4), c.size) << c.at;
        EXPECT_EQ(GetU32(b.data() + c.at + 8), kRwVersionStamp) << c.at;
    }
    // The record follows the first texture's header and its struct's header: 28 + 12 + 12 = 52.
    const uint8_t* r = b.data() + 52;  // first record
    EXPECT_EQ(GetU32(r), 9u);
    EXPECT_EQ(GetU32(r + 4), 0x1101u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 8)), "font2");
    // The name field spans record bytes 8 to 39. The field at byte 40 starts with a zero, and the
    // tail's fill follows from byte 41.
    EXPECT_EQ(r[40], 0);
    EXPECT_EQ(r[41], 0xCC);
    EXPECT_EQ(GetU32(r + 72), 0x300u);
    EXPECT_EQ(GetU32(r + 76), 0x33545844u);
    EXPECT_EQ(GetU16(r + 80), kW);
    EXPECT_EQ(GetU16(r + 82), kH);
    EXPECT_EQ(r[84], 16);
    EXPECT_EQ(r[85], 1);
    EXPECT_EQ(r[86], 4);
    EXPECT_EQ(r[87], 0x09);
    EXPECT_EQ(GetU32(r + 88), kL);
}

TEST(Txd, RoundTripIgnoresMaskBytesAfterTheZeroAndFindsNoThirdTexture) {
    // Zero and two non-zero fills must all read back alike, so the reader's result must not depend
    // on the tail's bytes.
    for (uint8_t fill : {0x00, 0xCC, 0x41}) {
        MaskTail tail;
        tail.fill(fill);
        const Bytes b = Tiny(tail);
        std::vector<TxdTexture> t;
        std::string fact;
        ASSERT_TRUE(ReadTxd(b, kW, kH, t, fact)) << fact;
        ASSERT_EQ(t.size(), 2u);  // the closing extension chunk is no third texture
        EXPECT_EQ(t[0].name, "font2");
        EXPECT_EQ(t[1].name, "font1");
        EXPECT_EQ(t[1].dxt3[0], 16);
    }
}

TEST(Dxt3, AlphaSurvivesAtFourBits) {
    // x * 37 + y * 11, kept to one byte, spreads the 64 pixels over the range; for example (7,7)
    // gives 336 & 0xFF = 80.
    AlphaImage img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) img.At(x, y) = static_cast<uint8_t>((x * 37 + y * 11) & 0xFF);
    const Bytes dxt = CompressDxt3(img);
    // An 8 x 8 image is four 4 x 4 blocks.
    ASSERT_EQ(dxt.size(), 4 * kDxtBlockBytes);
    const AlphaImage back = DecodeDxt3Alpha(dxt.data(), 8, 8);
    // A tolerance of 8 is just under half of 17, the step between the 16 four-bit alpha levels
    // over 0 to 255.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_NEAR(back.At(x, y), img.At(x, y), 8) << x << "," << y;
    // The colour part is white: colour 0 is 0xFFFF.
    EXPECT_EQ(GetU16(dxt.data() + 8), 0xFFFF);
}
