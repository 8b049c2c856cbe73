// The GXT writer's two layouts on a tiny file, and the reader on both.
#include "tools/payload/Gxt.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vq;

namespace {

// "MAIN" with three entries made in the order C, A, B (hashes not in that order, one below and
// two from 0x80000000 up), and one more table "ZED" with one entry.
std::vector<GxtTable> Tiny() {
    return {{"MAIN", {{0xFFFFFFF0, "Cc"}, {0x7FFFFFFF, "A"}, {0x80000001, "Bbbb"}}}, {"ZED", {{0x12345678, "zz"}}}};
}

// Byte offsets of the tiny file, worked out by hand:
//   0 header (12), 12 list (2 x 12) -> "MAIN" at 36: TKEY 8 + 24 = 32 -> TDAT at 68, data at 76
//   strings: stock "Cc\0A\0Bbbb\0" = 10 bytes; patch (key order) "A\0Bbbb\0Cc\0" = 10 -> 12.
constexpr size_t kMainData = 76;

}  // namespace

TEST(Gxt, StockLayoutKeepsMadeOrderAndPadsBetweenTables) {
    const Bytes b = WriteGxt(Tiny(), GxtLayout::Stock);
    EXPECT_EQ(GetU32(b.data() + kMainData - 4), 10u);                        // size ends at the last string
    EXPECT_EQ(std::memcmp(b.data() + kMainData, "Cc\0A\0Bbbb\0", 10), 0);     // made order
    EXPECT_EQ(b[86], 0);                                                      // 2 bytes between tables
    EXPECT_EQ(b[87], 0);
    EXPECT_EQ(GetU32(b.data() + 12 + 12 + 8), 88u);                           // "ZED" at the next multiple of 4
    // Keys ascend unsigned: 0x7FFFFFFF (at 3), 0x80000001 (at 5), 0xFFFFFFF0 (at 0).
    const uint32_t keys[][2] = {{3, 0x7FFFFFFF}, {5, 0x80000001}, {0, 0xFFFFFFF0}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(GetU32(b.data() + 44 + 8 * k), keys[k][0]);
        EXPECT_EQ(GetU32(b.data() + 48 + 8 * k), keys[k][1]);
    }
    EXPECT_EQ(b.size(), 88u + 8 + 8 + 8 + 8 + 3);  // the last table ends the file
}

TEST(Gxt, PatchLayoutStoresKeyOrderAndPadsInsideTheDataBlock) {
    const Bytes b = WriteGxt(Tiny(), GxtLayout::Patch);
    EXPECT_EQ(GetU32(b.data() + kMainData - 4), 12u);                         // rounded up to 4
    EXPECT_EQ(std::memcmp(b.data() + kMainData, "A\0Bbbb\0Cc\0\0\0", 12), 0);  // key order, 2 zero bytes inside
    EXPECT_EQ(GetU32(b.data() + 12 + 12 + 8), 88u);                           // "ZED" right after
    for (int k = 0; k < 3; ++k) EXPECT_EQ(GetU32(b.data() + 44 + 8 * k), std::vector<uint32_t>({0, 2, 7})[k]);
    EXPECT_EQ(b.size(), 88u + 8 + 8 + 8 + 8 + 4);  // "zz\0" padded to 4
}

TEST(Gxt, ReaderFollowsOffsetsInBothLayouts) {
    for (GxtLayout layout : {GxtLayout::Stock, GxtLayout::Patch}) {
        std::vector<GxtReadTable> tables;
        std::string fact;
        ASSERT_TRUE(ReadGxt(WriteGxt(Tiny(), layout), tables, fact)) << fact;
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(tables[0].name, "MAIN");
        ASSERT_EQ(tables[0].entries.size(), 3u);
        const char* texts[] = {"A", "Bbbb", "Cc"};
        const uint32_t hashes[] = {0x7FFFFFFF, 0x80000001, 0xFFFFFFF0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tables[0].entries[k].text, texts[k]);
            EXPECT_EQ(tables[0].entries[k].hash, hashes[k]);
        }
        EXPECT_EQ(tables[1].name, "ZED");
        EXPECT_EQ(tables[1].entries.at(0).text, "zz");
    }
}
