// The writers' preconditions: a value that does not fit its field, a name longer than its field
// and a patch outside the buffer throw and say which; the formats' writers pass the failure on.
// And the tools' outputs are written through a temporary file renamed over the output.
#include "tools/OutputFile.h"
#include "tools/payload/Bytes.h"
#include "tools/payload/Gxt.h"
#include "tools/payload/Txd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace vq;
namespace fs = std::filesystem;

namespace {

// One row of the parameterised writer test: the text that becomes the instance's name, the write
// to run on an empty buffer, and what that write must throw or produce.
struct WriterCase {
    const char* what;
    std::function<void(Bytes&)> write;
    const char* message;  // a part of the exception's message; null: no exception
    Bytes expected;       // the bytes written when there is no exception
};

// Each limit is tried at its edge and one past it. PutU16 writes 65535 as FF FF and refuses 65536.
// SetU32 at 2 in a 6-byte buffer fills bytes 2 to 5 low byte first, so 0x04030201 gives 1, 2, 3,
// 4; at 3 it would need byte 6, so it throws. PutField pads with its fill byte, and the GXT and
// TXD writers pass their fields' failures on.
std::vector<WriterCase> Cases() {
    return {
        {"u16 at its largest", [](Bytes& b) { PutU16(b, 65535); }, nullptr, {0xFF, 0xFF}},
        {"u16 one past", [](Bytes& b) { PutU16(b, 65536); }, "the value 65536 does not fit a 16-bit", {}},
        {"u32 at its largest", [](Bytes& b) { PutU32(b, 4294967295ull); }, nullptr, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"u32 one past", [](Bytes& b) { PutU32(b, 4294967296ull); }, "the value 4294967296 does not fit a 32-bit", {}},
        {"u32 negative", [](Bytes& b) { PutU32(b, -1); }, "the value -1 does not fit a 32-bit", {}},
        {"u8 too large", [](Bytes& b) { PutU8(b, 256); }, "the value 256 does not fit a 8-bit", {}},
        {"set inside", [](Bytes& b) { b.assign(6, 0); SetU32(b, 2, 0x04030201); }, nullptr, {0, 0, 1, 2, 3, 4}},
        {"set past the end", [](Bytes& b) { b.assign(6, 0); SetU32(b, 3, 1); },
         "a 32-bit field at 3 lies outside a buffer of 6 bytes", {}},
        {"set16 past the end", [](Bytes& b) { b.assign(2, 0); SetU16(b, 1, 1); },
         "a 16-bit field at 1 lies outside a buffer of 2 bytes", {}},
        {"field filled", [](Bytes& b) { PutField(b, "AB", 4, 0xCC); }, nullptr, {'A', 'B', 0xCC, 0xCC}},
        {"field exactly full", [](Bytes& b) { PutField(b, "ABCD", 4); }, nullptr, {'A', 'B', 'C', 'D'}},
        {"field overlong", [](Bytes& b) { PutField(b, "ABCDE", 4); }, "the name \"ABCDE\" is longer than its 4-byte field",
         {}},
        {"GXT table name overlong",
         [](Bytes& b) { b = WriteGxt({{"MAIN", {}}, {"LONGNAME1", {{1, "x"}}}}, GxtLayout::Patch); },
         "the name \"LONGNAME1\" is longer than its 8-byte field", {}},
        {"texture name overlong",
         [](Bytes& b) {
             TxdTexture t;
             // 33 characters: one more than the 32-byte field that the expected message names.
             t.name = std::string(33, 'n');
             b = WriteTxd({t}, MaskTail{});
         },
         "is longer than its 32-byte field", {}},
        {"texture too wide",
         [](Bytes& b) {
             TxdTexture t;
             t.name = "font1";
             // 70000 is more than 65535, so the width's 16-bit field refuses it.
             t.width = 70000;
             b = WriteTxd({t}, MaskTail{});
         },
         "the value 70000 does not fit a 16-bit", {}},
    };
}

class Writers : public ::testing::TestWithParam<WriterCase> {};

TEST_P(Writers, WriteOrFailSayingWhy) {
    const WriterCase& c = GetParam();
    Bytes b;
    // With a null message the write must succeed and leave exactly the expected bytes.
    if (!c.message) {
        c.write(b);
        EXPECT_EQ(b, c.expected);
        return;
    }
    // Only std::length_error is caught. Any other exception leaves the test body, and gtest
    // reports it as a failure; no exception at all reaches FAIL.
    try {
        c.write(b);
        FAIL() << "no exception";
    } catch (const std::length_error& e) {
        // The test matches a part of the message, so the message may say more than the case
        // quotes.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// Each instance is named after the case's text, with every character that is not a letter or digit
// turned into an underscore: "u16 one past" becomes u16_one_past.
INSTANTIATE_TEST_SUITE_P(Cases, Writers, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The file's bytes, read whole; empty when it cannot be opened.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder is emptied and made again, so each test starts from nothing, whatever an earlier run
// left there.
fs::path WorkDir(const char* name) {
    const fs::path dir = fs::path(VQ_TEST_WORK_DIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(OutputFile, ReplacesTheOutputAndLeavesNoTemporaryFile) {
    const fs::path dir = WorkDir("output-file");
    const fs::path out = dir / "block.bin";
    // An existing output holding "old" shows that the write replaces a file rather than only
    // creating one.
    std::ofstream(out) << "old";
    EXPECT_EQ(WriteOutputFile(out.string(), "new bytes", 9), "");
    EXPECT_EQ(Contents(out), "new bytes");
    // Exactly one entry is left, the output itself, so the temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(OutputFile, AFailureLeavesTheOutputAsItWasAndNoTemporaryFile) {
    const fs::path dir = WorkDir("output-file-fails");
    // The rename fails: a folder holds the output's name.
    const fs::path out = dir / "taken";
    fs::create_directories(out / "inside");
    const std::string error = WriteOutputFile(out.string(), "bytes", 5);
    // The temporary file is named after the output with .vqtmp appended, and the message names
    // both paths.
    EXPECT_NE(error.find("cannot rename " + out.string() + ".vqtmp to " + out.string()), std::string::npos) << error;
    // The folder in the way keeps its contents.
    EXPECT_TRUE(fs::is_directory(out / "inside"));
    EXPECT_FALSE(fs::exists(out.string() + ".vqtmp"));
    // The temporary file cannot be made: the folder is missing.
    const fs::path nowhere = dir / "missing" / "block.bin";
    // Creating the temporary file fails first, and nothing then appears at the output's path.
    EXPECT_NE(WriteOutputFile(nowhere.string(), "bytes", 5).find("cannot create"), std::string::npos);
    EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
