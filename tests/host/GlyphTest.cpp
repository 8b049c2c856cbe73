/*
 * Checks where glyph indices fall on the font grid, the two bytes of 0x80 or more that encode each
 * one and round-trip, and how UTF-8 text is encoded through a glyph list.
 */
#include "tools/payload/GlyphMap.h"
#include "tools/payload/TextContent.h"

#include <gtest/gtest.h>

using namespace vq;

TEST(GlyphMap, CellsSkipTheLatinSquare) {
    // The first 16 rows use only columns 16 to 63, which is 48 per row and 768 glyphs. From row 16
    // on, all 64 columns are used, so 768 + 16 × 64 = 1792.
    struct Case { int g, column, row; } cases[] = {{0, 16, 0}, {47, 63, 0}, {48, 16, 1}, {767, 63, 15},
                                                    {768, 0, 16}, {1791, 63, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphCell(c.g).column, c.column) << c.g;
        EXPECT_EQ(GlyphCell(c.g).row, c.row) << c.g;
    }
    EXPECT_EQ(kGlyphCount, 1792);
}

TEST(GlyphMap, BytesRoundTrip) {
    for (int g : {0, 127, 128, 1000, 1791}) {
        EXPECT_GE(GlyphLead(g), 0x80);
        EXPECT_GE(GlyphTrail(g), 0x80);
        EXPECT_EQ(GlyphOfBytes(GlyphLead(g), GlyphTrail(g)), g);
    }
    EXPECT_EQ(GlyphLead(1791), 0x8D);
    const std::vector<std::string> glyphs = {"\xE4\xB8\xAD", "\xE6\x96\x87"};  // 中 文
    std::string out;
    // A glyph's byte pair comes from its position in the list: the first glyph gives 0x80 0x80 and
    // the second 0x80 0x81. ASCII passes through unchanged.
    ASSERT_TRUE(EncodeGlyphText(glyphs, "\xE6\x96\x87 A\xE4\xB8\xAD", out));
    EXPECT_EQ(out, std::string("\x80\x81 A\x80\x80"));
    EXPECT_FALSE(EncodeGlyphText(glyphs, "\xE5\xA5\xBD", out));  // 好 is not in the list
}
