// The lists of earlier releases' files: each kind of unsound line fails naming the list and the
// line (near-copies of one sound line); what is skipped (blank lines, CR before LF, a byte-order
// mark); the table made of them; earliergen end to end.
#include "TestFiles.h"
#include "tools/payload/EarlierLists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace vq;

namespace {

// Sixty-four lowercase hex digits; they read as bytes 0x9E first and 0xB6 last.
const std::string kDigest = "9e70a8715297b137654a5dd7516e2bae7398dbb3e35a3466390eb3709f855db6";
// A sound line: digest, a length in bytes and a target that names one of the patch's files, each
// separated by one space.
const std::string kSound = kDigest + " 691768 \\text\\american.gxt";

TEST(EarlierLists, ASoundLineIsRead) {
    std::vector<EarlierLine> lines;
    std::string error;
    ASSERT_TRUE(ReadEarlierList("r1.txt", kSound + "\n", lines, error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].target, "\\text\\american.gxt");
    EXPECT_EQ(lines[0].length, 691768);
    // Each pair of hex digits becomes one byte, so "9e" gives 0x9E and the final "b6" gives 0xB6.
    EXPECT_EQ(lines[0].sha256[0], 0x9E);
    EXPECT_EQ(lines[0].sha256[31], 0xB6);
}

TEST(EarlierLists, EachUnsoundLineNamesTheListAndTheLine) {
    // Each case changes one field of the sound line: a digest that is short, long, uppercase or
    // not hex; a length that is zero, has a leading zero, is negative, is not numeric or is
    // 2147483648 (one past the largest int32); a target that is relative, uses slashes or is not a
    // patch file; or fields split by anything other than single spaces.
    struct Case { std::string line, fact; } cases[] = {
        {kDigest.substr(1) + " 691768 \\text\\american.gxt", "is not 64 lowercase hexadecimal digits"},
        {kDigest + "0 691768 \\text\\american.gxt", "is not 64 lowercase hexadecimal digits"},
        {"9E" + kDigest.substr(2) + " 691768 \\text\\american.gxt", "is not 64 lowercase hexadecimal digits"},
        {"g" + kDigest.substr(1) + " 691768 \\text\\american.gxt", "is not 64 lowercase hexadecimal digits"},
        {kDigest + " 0 \\text\\american.gxt", "the length \"0\" is not a number of bytes"},
        {kDigest + " 0691768 \\text\\american.gxt", "the length \"0691768\" is not"},
        {kDigest + " -691768 \\text\\american.gxt", "the length \"-691768\" is not"},
        {kDigest + " 69176x \\text\\american.gxt", "the length \"69176x\" is not"},
        {kDigest + " 2147483648 \\text\\american.gxt", "the length \"2147483648\" is not"},
        {kDigest + " 691768 \\text\\french.gxt", "the target \"\\text\\french.gxt\" is not one of the patch's files"},
        {kDigest + " 691768 text\\american.gxt", "the target \"text\\american.gxt\" is not one of"},
        {kDigest + " 691768 /text/american.gxt", "the target \"/text/american.gxt\" is not one of"},
        {kDigest + " 691768 \\gta_sa.exe", "the target \"\\gta_sa.exe\" is not one of"},
        {kDigest + " 691768", "not three fields separated by single spaces"},
        {kDigest + " 691768 \\text\\american.gxt extra", "not three fields"},
        {kDigest + "  691768 \\text\\american.gxt", "not three fields"},
        {kDigest + " 691768 \\text\\american.gxt ", "not three fields"},
        {kDigest + "\t691768\t\\text\\american.gxt", "not three fields"},
    };
    for (const Case& c : cases) {
        std::vector<EarlierLine> lines;
        std::string error;
        EXPECT_FALSE(ReadEarlierList("assets/earlier/r1.txt", kSound + "\n\n" + c.line + "\n" + kSound + "\n", lines,
                                     error))
            << c.line;
        EXPECT_EQ(error.rfind("assets/earlier/r1.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fact), std::string::npos) << error;
        // The sound first line is not kept either, so a failing list adds nothing to lines.
        EXPECT_TRUE(lines.empty()) << c.line;
    }
}

TEST(EarlierLists, BlankLinesCrBeforeLfAndAByteOrderMarkAreSkipped) {
    std::vector<EarlierLine> lines;
    std::string error;
    // A byte-order mark before the first line, CRLF line ends, and a line of only spaces and a tab
    // are all accepted without error.
    const std::string text = "\xEF\xBB\xBF" + kSound + "\r\n\r\n  \t\r\n" + kSound + "\r\n\n";
    ASSERT_TRUE(ReadEarlierList("r.txt", text, lines, error)) << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].target, "\\text\\american.gxt");
    // Reading appends to the vector it is given: the two earlier lines remain, and a last line
    // with no LF still counts, so there are 3.
    EXPECT_TRUE(ReadEarlierList("r.txt", kSound, lines, error)) << "no LF after the last line";
    EXPECT_EQ(lines.size(), 3u);
}

TEST(EarlierLists, AListWithoutALineFails) {
    // A list whose lines are all blank fails with "holds no line" instead of giving an empty
    // result.
    for (const std::string text : {"", "\n", "\r\n  \n"}) {
        std::vector<EarlierLine> lines;
        std::string error;
        EXPECT_FALSE(ReadEarlierList("empty.txt", text, lines, error));
        EXPECT_EQ(error.rfind("empty.txt: holds no line", 0), 0u) << error;
    }
}

TEST(EarlierLists, TheTableIsSortedEachLineOnce) {
    std::vector<EarlierLine> lines;
    std::string error;
    // A second sound line with a digest of all 'f' digits, so its first byte in the table is 0xFF.
    const std::string loader = std::string(64, 'f') + " 290816 \\gta_cn.exe";
    ASSERT_TRUE(ReadEarlierList("a.txt", kSound + "\n" + loader + "\n", lines, error)) << error;
    ASSERT_TRUE(ReadEarlierList("b.txt", loader + "\n" + kSound + "\n", lines, error)) << error;
    // Both lists give the same two lines in opposite orders. The table must hold each line once,
    // sorted by target.
    const std::string table = EarlierTable(lines);
    // Backslashes are doubled inside the wide string literal that the table writes.
    const std::string american = "VQ_EARLIER_FILE(L\"\\\\text\\\\american.gxt\", 691768, 0x9E, 0x70, 0xA8, 0x71,";
    const std::string gtaCn = "VQ_EARLIER_FILE(L\"\\\\gta_cn.exe\", 290816, 0xFF,";
    ASSERT_NE(table.find(gtaCn), std::string::npos) << table;
    ASSERT_NE(table.find(american), std::string::npos) << table;
    EXPECT_LT(table.find(gtaCn), table.find(american));  // "\g" before "\t"
    EXPECT_EQ(table.find(gtaCn, table.find(gtaCn) + 1), std::string::npos) << "listed twice";
    EXPECT_NE(table.find("0x5D, 0xB6)\n"), std::string::npos) << table;  // the digest's last bytes
    // No lines give a table with no VQ_EARLIER_FILE entry.
    EXPECT_EQ(EarlierTable({}).find("VQ_EARLIER_FILE"), std::string::npos);
}

// Each test starts with an empty work folder and removes it at the end.
class EarliergenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(Work());
        fs::create_directories(Work());
    }
    void TearDown() override { fs::remove_all(Work()); }
    static fs::path Work() { return test::WorkFolder("earliergen"); }
    // Runs the earliergen program through the shell with its stderr sent to a file, then returns
    // std::system's status along with that text.
    static int Run(const std::string& args, std::string& errors) {
        const fs::path err = Work() / "stderr.txt";
        const int status = std::system((std::string(VQ_EARLIERGEN) + " " + args + " 2>" + err.string()).c_str());
        errors = test::ReadText(err.string());
        return status;
    }
    static void Write(const std::string& name, const std::string& text) {
        test::WriteBytes((Work() / name).string(), Bytes(text.begin(), text.end()));
    }
};

TEST_F(EarliergenTest, MakesTheTableOfEveryList) {
    Write("one.txt", kSound + "\n");
    // A digest of 'a' digits, so the table shows 0xAA as its first byte.
    Write("two.txt", std::string(64, 'a') + " 16777512 \\models\\fonts.txd\n");
    std::string errors;
    const fs::path out = Work() / "EarlierFiles.inc";
    ASSERT_EQ(Run("--out " + out.string() + " " + (Work() / "one.txt").string() + " " + (Work() / "two.txt").string(),
                  errors),
              0)
        << errors;
    const std::string table = test::ReadText(out.string());
    EXPECT_NE(table.find("L\"\\\\text\\\\american.gxt\", 691768,"), std::string::npos) << table;
    EXPECT_NE(table.find("L\"\\\\models\\\\fonts.txd\", 16777512, 0xAA,"), std::string::npos) << table;
    // A run with no list still succeeds and writes a table with no entries.
    ASSERT_EQ(Run("--out " + out.string(), errors), 0) << errors;
    EXPECT_EQ(test::ReadText(out.string()).find("VQ_EARLIER_FILE"), std::string::npos) << "no list, no line";
}

TEST_F(EarliergenTest, AnUnsoundListFailsTheRunNamingItsLineAndLeavesNoTable) {
    Write("good.txt", kSound + "\n");
    Write("bad.txt", kSound + "\n" + kDigest + " 691768 \\text\\french.gxt\n");
    const fs::path out = Work() / "EarlierFiles.inc";
    // An old table is put at the output path first. A failed run must remove it, not leave it in
    // place.
    Write("EarlierFiles.inc", "an earlier table");
    std::string errors;
    EXPECT_NE(Run("--out " + out.string() + " " + (Work() / "good.txt").string() + " " + (Work() / "bad.txt").string(),
                  errors),
              0);
    EXPECT_NE(errors.find("earliergen: " + (Work() / "bad.txt").string() + ":2: the target \"\\text\\french.gxt\""),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(out));
    // A list file that does not exist also fails the run, with "cannot be opened".
    EXPECT_NE(Run("--out " + out.string() + " " + (Work() / "missing.txt").string(), errors), 0);
    EXPECT_NE(errors.find("missing.txt: cannot be opened"), std::string::npos) << errors;
}

}  // namespace
