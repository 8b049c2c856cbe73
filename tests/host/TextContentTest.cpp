// The generated text blocks hold every figure of the three files exactly.
#include "TestFiles.h"
#include "payload/Catalogue.h"
#include "tools/payload/Soundness.h"
#include "tools/payload/TextContent.h"

#include <gtest/gtest.h>

#include <set>

using namespace vq;

namespace {

// Everything both tests read: the three tables as generated, each written as a GXT file, and each
// file parsed back, so that the checks see the bytes as a reader sees them.
struct Files {
    TextTables tables;
    Bytes stock, american, spanish;
    std::vector<GxtReadTable> stockRead, americanRead, spanishRead;
};

// A function-local static, so the tables are built once per process and shared by both tests; the
// EXPECTs inside report under whichever test calls it first.
const Files& Made() {
    static const Files files = [] {
        Files f;
        TextSources s;
        const std::string dir = std::string(VQ_SOURCE_DIR) + "/assets/";
        s.words = ReadWords(test::ReadText(dir + "text/english.txt"));
        s.phrases = ReadLines(test::ReadText(dir + "text/chinese.txt"));
        s.glyphs = ReadGlyphs(test::ReadText(dir + "glyphs/chars.txt"));
        // An empty answer means the tables were made; a non-empty one is the reason they were not,
        // and the writes below still run, since EXPECT does not stop the test.
        const std::string error = MakeTextTables(s, f.tables);
        EXPECT_EQ(error, "");
        // The stock file uses the Stock layout and both patch files use the Patch layout; the
        // second test tells the two apart by the order of their string offsets.
        f.stock = WriteGxt(f.tables.stock, GxtLayout::Stock);
        f.american = WriteGxt(f.tables.patchAmerican, GxtLayout::Patch);
        f.spanish = WriteGxt(f.tables.patchSpanish, GxtLayout::Patch);
        std::string fact;
        EXPECT_TRUE(ReadGxt(f.stock, f.stockRead, fact)) << fact;
        EXPECT_TRUE(ReadGxt(f.american, f.americanRead, fact)) << fact;
        EXPECT_TRUE(ReadGxt(f.spanish, f.spanishRead, fact)) << fact;
        return f;
    }();
    return files;
}

}  // namespace

TEST(TextContent, FiguresOfEachFile) {
    const Files& f = Made();
    struct Case {
        PayloadId id;
        const Bytes* bytes;
        const std::vector<GxtReadTable>* read;
        // Per file: the size of MAIN's data, the offset of the second table and the offset of the
        // last one. They differ between files because the strings differ in length.
        uint32_t mainData, second, last;
    } cases[] = {{PayloadId::StockAmericanGxt, &f.stock, &f.stockRead, 147945, 192924, 731776},
                 {PayloadId::PatchAmericanGxt, &f.american, &f.americanRead, 137868, 182844, 685288},
                 {PayloadId::PatchSpanishGxt, &f.spanish, &f.spanishRead, 147960, 192936, 731788}};
    for (const Case& c : cases) {
        const CatalogueEntry& e = CatalogueOf(c.id);
        // The catalogue entry for the case's id judges the written bytes; an empty answer means
        // they pass.
        EXPECT_EQ(CheckBlock(e, *c.bytes), "") << e.name;
        const auto& t = *c.read;
        // 127 tables: MAIN at index 0 and 126 others. This is an ASSERT because t[1] and t[126]
        // are read below.
        ASSERT_EQ(t.size(), 127u);
        EXPECT_EQ(t[0].name, "MAIN");
        EXPECT_EQ(t[0].entries.size(), 5428u);
        // A 32-bit value read 4 bytes past byte 1536 is 43424 in all three files, while MAIN's
        // dataSize differs between them.
        EXPECT_EQ(GetU32(c.bytes->data() + 1536 + 4), 43424u) << e.name;
        EXPECT_EQ(t[0].dataSize, c.mainData) << e.name;
        EXPECT_EQ(t[1].offset, c.second) << e.name;
        EXPECT_EQ(t[126].offset, c.last) << e.name;
        size_t entries = 0, high = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            // Names must rise strictly only from t[1] on. The first pair compared is t[1] and
            // t[2], so MAIN may sit ahead of names it does not sort before.
            if (i > 1) EXPECT_LT(t[i - 1].name, t[i].name);
            if (i > 0) {
                // Every table after MAIN holds 4 to 459 entries; MAIN's 5428 is checked above.
                EXPECT_GE(t[i].entries.size(), 4u);
                EXPECT_LE(t[i].entries.size(), 459u);
            }
            EXPECT_EQ(t[i].offset % 4, 0u);
            entries += t[i].entries.size();
            for (const auto& en : t[i].entries) {
                // This counts hashes with the top bit set. Each file must have 8263 of its 16588
                // entries, because the hashes are the same in every file.
                high += en.hash >= 0x80000000u;
                EXPECT_FALSE(en.text.empty());
            }
        }
        EXPECT_EQ(entries, 16588u);
        EXPECT_EQ(high, 8263u);
    }
}

TEST(TextContent, SameHashesEverywhereAndOnlyTheStatedStringsDiffer) {
    const Files& f = Made();
    size_t translated = 0, translatedMain = 0, spanishDiffers = 0;
    std::set<size_t> translatedTables;
    bool stockOutOfKeyOrder = false;
    // Entry k of table i pairs up across the three files, because each table must have the same
    // number of entries in all of them.
    for (size_t i = 0; i < 127; ++i) {
        const auto &s = f.stockRead[i], &a = f.americanRead[i], &p = f.spanishRead[i];
        ASSERT_EQ(s.entries.size(), a.entries.size());
        ASSERT_EQ(s.entries.size(), p.entries.size());
        for (size_t k = 0; k < s.entries.size(); ++k) {
            EXPECT_EQ(s.entries[k].hash, a.entries[k].hash);
            EXPECT_EQ(s.entries[k].hash, p.entries[k].hash);
            if (k > 0 && s.stringOffsets[k] < s.stringOffsets[k - 1]) stockOutOfKeyOrder = true;
            if (k > 0) EXPECT_GT(a.stringOffsets[k], a.stringOffsets[k - 1]);
            // A translated string must hold at least one byte of 0x80 or more.
            if (s.entries[k].text != a.entries[k].text) {
                ++translated;
                translatedMain += i == 0;
                translatedTables.insert(i);
                bool glyphBytes = false;
                for (unsigned char ch : a.entries[k].text) glyphBytes = glyphBytes || ch >= 0x80;
                EXPECT_TRUE(glyphBytes);
            }
            // The Spanish patch file differs from stock only in MAIN: "Main Menu" becomes a
            // 23-byte text, the entry reading "Spanish" becomes "English", and the entry reading
            // "English" becomes "Chinese".
            if (s.entries[k].text != p.entries[k].text) {
                ++spanishDiffers;
                EXPECT_EQ(i, 0u);
                const uint32_t h = s.entries[k].hash;
                if (h == kHashMainMenu) {
                    EXPECT_EQ(s.entries[k].text, "Main Menu");
                    EXPECT_EQ(p.entries[k].text.size(), 23u);
                } else if (h == kHashLanguageSpanish) {
                    EXPECT_EQ(s.entries[k].text, "Spanish");
                    EXPECT_EQ(p.entries[k].text, "English");
                } else {
                    EXPECT_EQ(h, kHashLanguageEnglish);
                    EXPECT_EQ(s.entries[k].text, "English");
                    EXPECT_EQ(p.entries[k].text, "Chinese");
                }
            }
        }
    }
    EXPECT_TRUE(stockOutOfKeyOrder);
    // 5121 translated entries in all, 1319 of them in MAIN, spread over 57 tables; none of them is
    // in the last table.
    EXPECT_EQ(translated, 5121u);
    EXPECT_EQ(translatedMain, 1319u);
    EXPECT_EQ(translatedTables.size(), 57u);
    EXPECT_EQ(translatedTables.count(126), 0u);
    EXPECT_EQ(spanishDiffers, 3u);
}
