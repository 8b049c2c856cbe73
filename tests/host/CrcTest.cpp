/*
 * Checks that JamCrc is the bitwise complement of Crc32, and that KeyWithHash can forge a "MENU_"
 * key name whose JamCrc matches a given hash, including 0 and 0xFFFFFFFF.
 */
#include "tools/payload/Crc.h"
#include "tools/payload/TextContent.h"

#include <gtest/gtest.h>

using namespace vq;

TEST(JamCrc, IsTheComplementOfZipCrc32) {
    struct Case { const char* text; uint32_t crc32; } cases[] = {
        {"", 0x00000000}, {"a", 0xE8B7BE43}, {"123456789", 0xCBF43926}, {"The quick brown fox jumps over the lazy dog", 0x414FA339}};
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32(c.text, std::string(c.text).size()), c.crc32) << c.text;
        // The empty string gives Crc32 0, so JamCrc must give 0xFFFFFFFF.
        EXPECT_EQ(JamCrc(c.text), ~c.crc32) << c.text;
    }
}

TEST(JamCrc, KeyNamesAreFoundForTheFixedHashes) {
    for (uint32_t hash : {kHashMainMenu, kHashLanguageSpanish, kHashLanguageEnglish, 0u, 0xFFFFFFFFu}) {
        const auto key = KeyWithHash("MENU_", hash);
        ASSERT_TRUE(key.has_value()) << std::hex << hash;
        EXPECT_EQ(key->rfind("MENU_", 0), 0u);
        EXPECT_EQ(key->size(), 5u + kForgedSuffixLength);
        // Each character of the forged suffix is one of the eight letters H to O.
        for (char c : key->substr(5)) EXPECT_TRUE(c >= 'H' && c <= 'O') << *key;
        EXPECT_EQ(JamCrc(*key), hash) << *key;
    }
}
