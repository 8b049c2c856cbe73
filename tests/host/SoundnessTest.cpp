// The build's check on damaged copies of sound blocks: each case names the first fact that
// does not hold.
#include "TestFiles.h"
#include "payload/Catalogue.h"
#include "tools/payload/Pe.h"
#include "tools/payload/Soundness.h"
#include "tools/payload/TextContent.h"
#include "tools/payload/Txd.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vq;

namespace {

// A sound dictionary: one 512 × 512 texture per name in kTxdTextureNames, all pixels zero.
Bytes SoundTxd() {
    std::vector<TxdTexture> t;
    for (const char* name : kTxdTextureNames) t.push_back({name, 512, 512, Bytes(512 * 512, 0)});
    return WriteTxd(t, MaskTail{});
}

Bytes SoundGxt() {
    // The text is built once from the source assets and kept in a static. MakeTextTables returns
    // an empty string when it succeeds.
    static const Bytes gxt = [] {
        TextSources s;
        const std::string dir = std::string(VQ_SOURCE_DIR) + "/assets/";
        s.words = ReadWords(test::ReadText(dir + "text/english.txt"));
        s.phrases = ReadLines(test::ReadText(dir + "text/chinese.txt"));
        s.glyphs = ReadGlyphs(test::ReadText(dir + "glyphs/chars.txt"));
        TextTables t;
        EXPECT_EQ(MakeTextTables(s, t), "");
        return WriteGxt(t.stock, GxtLayout::Stock);
    }();
    return gxt;
}

// 290816 is 0x47000, the image size that CheckBlock expects for the loader.
Bytes SoundLoader() { return MakePeShape(kLoaderImageSize, 290816); }

// Pixel bytes of one 512 × 512 texture at one byte per pixel.
constexpr size_t kL = 512 * 512;
constexpr size_t kRecord2 = kL + 156 + 24;  // second texture's record
constexpr size_t kPe = 0x80;                // where MakePeShape puts the PE signature

// An empty fact means the block must pass. Otherwise CheckBlock's message must start with fact.
struct Case {
    const char* what;
    PayloadId id;
    std::function<void(Bytes&)> damage;
    const char* fact;
};

const Case kCases[] = {
    {"sound dictionary", PayloadId::StockFontsTxd, [](Bytes&) {}, ""},
    {"sound text", PayloadId::StockAmericanGxt, [](Bytes&) {}, ""},
    {"sound loader", PayloadId::LoaderExe, [](Bytes&) {}, ""},
    {"short", PayloadId::StockFontsTxd, [](Bytes& b) { b.pop_back(); }, "length is 524583 bytes, expected 524584"},
    {"second texture renamed", PayloadId::StockFontsTxd, [](Bytes& b) { b[kRecord2 + 8 + 4] = 'X'; },
     "texture 2 name is \"fontX\", expected \"font1\""},
    {"stamp", PayloadId::StockFontsTxd, [](Bytes& b) { b[12 + 8] = 0xFE; },
     "struct chunk at offset 12 has version stamp 0x1803FFFE, expected 0x1803FFFF"},
    {"dictionary size", PayloadId::StockFontsTxd, [](Bytes& b) { b[4] ^= 1; },
     "texture dictionary chunk at offset 0 has contents size 524573, expected 524572"},
    {"mask name", PayloadId::StockFontsTxd, [](Bytes& b) { b[52 + 40] = 'm'; }, "texture 1 mask name is \"m\", expected empty"},
    {"surface format", PayloadId::StockFontsTxd, [](Bytes& b) { b[kRecord2 + 76] = '1'; },
     "texture 2 surface format is 0x33545831, expected DXT3 (0x33545844)"},
    {"closing extension", PayloadId::StockFontsTxd, [](Bytes& b) { b[2 * kL + 284] = 0x15; },
     "extension chunk at offset 524572 has type 0x15, expected 0x3"},
    {"version", PayloadId::StockAmericanGxt, [](Bytes& b) { b[0] = 5; }, "version is 5, expected 4"},
    {"table list", PayloadId::StockAmericanGxt, [](Bytes& b) { b[8] = 0; }, "table list size is 1280, expected 1524"},
    {"TDAT", PayloadId::StockAmericanGxt, [](Bytes& b) { b[1536 + 8 + 43424] = 'X'; },
     "table 1 \"MAIN\" key block is not followed by \"TDAT\""},
    {"hash order", PayloadId::StockAmericanGxt, [](Bytes& b) { for (int i = 0; i < 4; ++i) b[1536 + 8 + 4 + i] = 0xFF; },
     "table 1 \"MAIN\" key 2 hash"},
    {"string offset", PayloadId::StockAmericanGxt, [](Bytes& b) { SetU32(b, 1536 + 8, 147945); },
     "table 1 \"MAIN\" key 1 string offset 147945 lies outside its data block"},
    {"no MZ", PayloadId::LoaderExe, [](Bytes& b) { b[0] = 'Z'; }, "does not start with \"MZ\""},
    {"machine", PayloadId::LoaderExe, [](Bytes& b) { b[kPe + 4] = 0x64; b[kPe + 5] = 0x86; },
     "machine is 0x8664, expected 0x14C (Intel 386)"},
    {"console", PayloadId::LoaderExe, [](Bytes& b) { b[kPe + 24 + 68] = 3; }, "subsystem is 3, expected 2 (Windows GUI)"},
    {"image size", PayloadId::LoaderExe, [](Bytes& b) { SetU32(b, kPe + 24 + 56, 0x46000); },
     "image size is 0x46000, expected 0x47000 (the block's length)"},
};

}  // namespace

TEST(Soundness, EachDamageIsNamed) {
    for (const Case& c : kCases) {
        const CatalogueEntry& e = CatalogueOf(c.id);
        // The undamaged block is chosen by the entry's format: a dictionary, a text, or else the
        // loader.
        Bytes b = e.format == PayloadFormat::Txd ? SoundTxd() : e.format == PayloadFormat::Gxt ? SoundGxt() : SoundLoader();
        c.damage(b);
        const std::string fact = CheckBlock(e, b);
        if (std::string(c.fact).empty()) EXPECT_EQ(fact, "") << c.what;
        else EXPECT_EQ(fact.rfind(c.fact, 0), 0u) << c.what << ": " << fact;
    }
}
