// The installer's table of earlier releases' files (payload/EarlierReleases.cpp) compiled from the
// lists in tests/host/earlier/ by earliergen, as the build compiles those of assets/earlier/: each
// line once (the loader is in both lists), sorted, with its wide target, length and digest; one
// list has CRLF line ends, a blank line and a byte-order mark.
#include "EarlierReleases.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

TEST(EarlierTable, HoldsEveryLineOfTheListsOnceSorted) {
    struct Expected { const wchar_t* target; int32_t length; uint8_t first, last; } expected[] = {
        {L"\\gta_cn.exe", 290816, 0xFC, 0xED},
        {L"\\models\\fonts.txd", 16777512, 0xFE, 0xAB},
        {L"\\text\\american.gxt", 691768, 0x9E, 0xB6},
        {L"\\text\\american.gxt", 691770, 0x00, 0xFF},
    };
    const EarlierFileList files = EarlierFiles();
    ASSERT_EQ(files.count, sizeof expected / sizeof expected[0]);
    size_t i = 0;
    for (const EarlierFile& f : files) {
        const Expected& e = expected[i++];
        EXPECT_EQ(std::wstring(f.target), e.target) << i;
        EXPECT_EQ(f.length, e.length) << i;
        EXPECT_EQ(f.sha256.front(), e.first) << i;
        EXPECT_EQ(f.sha256.back(), e.last) << i;
    }
}
