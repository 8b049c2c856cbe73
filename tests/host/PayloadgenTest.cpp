// payloadgen end to end in a temporary folder: sound inputs give a sound block for each line of the
// catalogue, the same bytes on a second run, and the tables made from them (each block's check
// value, the list of the patch's files); a damaged copy of a block in assets/payload fails the
// run, which names the block and the fact, and leaves no table.
#include "TestFiles.h"
#include "payload/Catalogue.h"
#include "payload/Sha256.h"
#include "payload/Xxh32.h"
#include "tools/payload/EarlierLists.h"
#include "tools/payload/Txd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace vq;

namespace {

// The tool's exit status from std::system, and what it wrote to stderr.
struct RunResult {
    int status;
    std::string errors;
};

// Runs payloadgen through the shell. stderr goes to stderr.txt in the work folder, which each call
// overwrites.
RunResult Payloadgen(const std::string& args, const fs::path& work) {
    const fs::path err = work / "stderr.txt";
    const std::string cmd = std::string(VQ_PAYLOADGEN) + " " + args + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    return {status, test::ReadText(err.string())};
}

// One work folder serves the whole suite. Its "good" output, made once in SetUpTestSuite, is the
// reference that the later tests read and compare against.
class PayloadgenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(Work());
        fs::create_directories(Work() / "assets");
        for (const char* dir : {"text", "glyphs"})
            fs::copy(fs::path(VQ_SOURCE_DIR) / "assets" / dir, Work() / "assets" / dir, fs::copy_options::recursive);
        // The loader shape is made first because Args passes its path to every run.
        ASSERT_EQ(Payloadgen("--make-loader-shape " + (Work() / "loader.exe").string(), Work()).status, 0);
        const RunResult run = Payloadgen(Args("good"), Work());
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    static void TearDownTestSuite() { fs::remove_all(Work()); }
    static fs::path Work() { return test::WorkFolder("payloadgen"); }
    // Points the run at the copied assets and the made loader, and writes into a folder named by
    // out inside the work folder.
    static std::string Args(const std::string& out) {
        return "--assets " + (Work() / "assets").string() + " --loader " + (Work() / "loader.exe").string() +
               " --out " + (Work() / out).string();
    }
};

TEST_F(PayloadgenTest, MakesEveryBlockAtItsLengthTheSameEachTime) {
    // A second run into "again" must give the same bytes as "good" for every catalogue block, and
    // each block must have the catalogue's length.
    const RunResult again = Payloadgen(Args("again"), Work());
    ASSERT_EQ(again.status, 0) << again.errors;
    for (const CatalogueEntry& e : kCatalogue) {
        const std::string name = std::string(e.name) + ".bin";
        const Bytes first = test::ReadBytes((Work() / "good" / name).string());
        EXPECT_EQ(first.size(), static_cast<size_t>(e.length)) << e.name;
        EXPECT_TRUE(first == test::ReadBytes((Work() / "again" / name).string())) << e.name;
    }
}

// Splits on LF. getline drops the empty piece after a final LF, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(PayloadgenTest, RecordsEachBlocksCheckValueInCatalogueOrder) {
    const std::vector<std::string> lines = Lines(test::ReadText((Work() / "good" / "BlockChecks.inc").string()));
    std::vector<std::string> entries;
    for (const std::string& line : lines)
        if (line.rfind("VQ_BLOCK_CHECK(", 0) == 0) entries.push_back(line);
    // Only lines that start with VQ_BLOCK_CHECK( are counted. There must be one per payload.
    ASSERT_EQ(entries.size(), static_cast<size_t>(kPayloadCount));
    for (const CatalogueEntry& e : kCatalogue) {
        const Bytes block = test::ReadBytes((Work() / "good" / (std::string(e.name) + ".bin")).string());
        char expected[96];
        std::snprintf(expected, sizeof expected, "VQ_BLOCK_CHECK(%s, 0x%08Xu)", e.name,
                      Xxh32(block.data(), block.size()));
        // The entry at index e.id must be this block's, so the entries follow id order. The check
        // value is Xxh32 of the block, written as 8 uppercase hex digits with a u suffix.
        EXPECT_EQ(entries[static_cast<int>(e.id)], expected);
    }
}

TEST_F(PayloadgenTest, ListsThePatchsOwnFilesSorted) {
    const std::string text = test::ReadText((Work() / "good" / "patch-files.txt").string());
    // The list uses LF only and ends with an LF.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> expected;
    for (const CatalogueEntry& e : kCatalogue) {
        // Stock blocks are left out; every other block gives a line with its SHA-256 hex, length
        // and target.
        if (e.role == BlockRole::Stock) continue;
        const Bytes block = test::ReadBytes((Work() / "good" / (std::string(e.name) + ".bin")).string());
        const std::string digest = Sha256Hex(Sha256Of(block.data(), block.size()));
        expected.push_back(digest + " " + std::to_string(e.length) + " " + e.target);
    }
    // Lines are sorted as whole strings, so the order is by digest.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Lines(text), expected);
    // The targets with single backslashes, as the game folder names them.
    EXPECT_NE(text.find(" 691768 \\text\\american.gxt\n"), std::string::npos) << text;
}

TEST_F(PayloadgenTest, DamagedBlockInAssetsFailsNamingBlockAndFact) {
    Bytes block = test::ReadBytes((Work() / "good" / "StockFontsTxd.bin").string());
    const size_t L = 512 * 512;
    // L is one texture's pixel bytes. The second record starts at L + 156 + 24, and its name field
    // is 8 bytes in, so byte 4 of the name is the '1' of "font1".
    const size_t nameAt = L + 156 + 24 + 8;  // second texture's record, its name field
    ASSERT_EQ(block[nameAt + 4], '1');
    block[nameAt + 4] = 'X';
    fs::create_directories(Work() / "assets" / "payload");
    test::WriteBytes((Work() / "assets" / "payload" / "StockFontsTxd.bin").string(), block);
    const RunResult run = Payloadgen(Args("damaged"), Work());
    // The damaged copy is removed right away so that the later tests in the suite do not pick it
    // up.
    fs::remove_all(Work() / "assets" / "payload");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("payloadgen: block StockFontsTxd: texture 2 name is \"fontX\", expected \"font1\""),
              std::string::npos)
        << run.errors;
    // A failed run writes no block and neither table.
    EXPECT_FALSE(fs::exists(Work() / "damaged" / "StockFontsTxd.bin"));
    EXPECT_FALSE(fs::exists(Work() / "damaged" / "BlockChecks.inc"));
    EXPECT_FALSE(fs::exists(Work() / "damaged" / "patch-files.txt"));
}

// A real file of another length: the message names the catalogue's line that keeps the length
// (file, number, text) and gives the line to write instead, with the texture size for a
// dictionary whose records give another one. The sound blocks of another length are the game's
// own text and fonts, given for a patch block.
TEST_F(PayloadgenTest, FileOfAnotherLengthNamesTheCatalogueLineAndTheLengthToWrite) {
    // Each case gives a block a real file of another length, copied from the good output of
    // givenFrom. was is the catalogue line that holds the length now. now is the line the message
    // should suggest, which for a dictionary also carries the texture size from the file's records
    // (2048 × 1024 becomes 512 × 512).
    struct Case { const char* block; const char* givenFrom; std::string was, now; } cases[] = {
        {"PatchAmericanGxt", "StockAmericanGxt",
         "VQ_BLOCK(PatchAmericanGxt, \"\\\\text\\\\american.gxt\", Installed, 691768, Gxt, 0, 0)",
         "VQ_BLOCK(PatchAmericanGxt, \"\\\\text\\\\american.gxt\", Installed, 738256, Gxt, 0, 0)"},
        {"FontsTxdCompatibleSd", "StockFontsTxd",
         "VQ_BLOCK(FontsTxdCompatibleSd, \"\\\\models\\\\fonts.txd\", Variant, 4194600, Txd, 2048, 1024)",
         "VQ_BLOCK(FontsTxdCompatibleSd, \"\\\\models\\\\fonts.txd\", Variant, 524584, Txd, 512, 512)"},
    };
    // The catalogue is read from the source tree and also passed with --catalogue, so the message
    // can name that same file.
    const fs::path catalogue = fs::path(VQ_SOURCE_DIR) / "payload" / "Blocks.def";
    const std::vector<std::string> catalogueLines = Lines(test::ReadText(catalogue.string()));
    for (const Case& c : cases) {
        const auto at = std::find(catalogueLines.begin(), catalogueLines.end(), c.was);
        ASSERT_NE(at, catalogueLines.end()) << c.was;
        // The line number is 1-based: the index of the matching line plus one.
        const std::string number = std::to_string(at - catalogueLines.begin() + 1);
        fs::create_directories(Work() / "assets" / "payload");
        fs::copy_file(Work() / "good" / (std::string(c.givenFrom) + ".bin"),
                      Work() / "assets" / "payload" / (std::string(c.block) + ".bin"));
        const RunResult run = Payloadgen(Args("longer") + " --catalogue " + catalogue.string(), Work());
        // The override is removed after each case so the next case and the later tests see only
        // the made blocks.
        fs::remove_all(Work() / "assets" / "payload");
        EXPECT_NE(run.status, 0);
        const std::string where = "payloadgen: the catalogue gives that length in " + catalogue.string() + ", line " +
                                  number + ":\n    " + c.was + "\n";
        EXPECT_NE(run.errors.find(where), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("payloadgen: to embed this file, write its length ("), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(" there:\n    " + c.now + "\n"), std::string::npos) << run.errors;
    }
}

TEST_F(PayloadgenTest, SoundFileInAssetsWinsOverTheMadeOne) {
    // A sound dictionary of other content: all pixels zero.
    std::vector<TxdTexture> textures;
    // Every pixel is zero, so the content differs from the made dictionary while the layout stays
    // sound.
    for (const char* name : kTxdTextureNames) textures.push_back({name, 512, 512, Bytes(512 * 512, 0)});
    const Bytes given = WriteTxd(textures, MaskTail{});
    fs::create_directories(Work() / "assets" / "payload");
    test::WriteBytes((Work() / "assets" / "payload" / "StockFontsTxd.bin").string(), given);
    const RunResult run = Payloadgen(Args("given"), Work());
    fs::remove_all(Work() / "assets" / "payload");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The given file is used as is, not remade, so the output matches it byte for byte.
    EXPECT_TRUE(test::ReadBytes((Work() / "given" / "StockFontsTxd.bin").string()) == given);
}

}  // namespace
