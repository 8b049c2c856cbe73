// Makes the payload blocks of the catalogue, checks each one and writes them as <out>/<Name>.bin,
// with two tables made from the blocks written:
//   <out>/BlockChecks.inc   the check value (XXH32) of each block, in the catalogue's order, which
//                           the installer's store compiles in (VQ_BLOCK_CHECK(Name, value) lines);
//   <out>/patch-files.txt   one line for each of the patch's own blocks (role Installed or
//                           Variant): "<SHA-256, lowercase hex> <length> <target>", the target as
//                           in the catalogue (\text\american.gxt), the lines sorted, LF line ends;
//                           the release publishes it, and the next release's build takes it as an
//                           earlier release's files (assets/earlier/).
//
//   payloadgen --assets DIR --loader FILE --out DIR [--catalogue Blocks.def] [--jobs N]
//   payloadgen --make-loader-shape FILE
//
// The second form writes a stand-in of the loader's shape (a bare PE32 GUI header for Intel 386
// with image size 0x47000, zero-padded to 290,816 bytes) for tests and for builds made before
// the real loader is in the tree; it is never taken unless named with --loader.
//
// The loader block is the --loader file. The text and font blocks are made from the assets
// (assets/text, assets/glyphs) and the system's typefaces, the same bytes from the same inputs.
// Where DIR/payload/<Name>.bin exists, that file is the block instead of the made one.
// Every block, made or given, must be sound and of its catalogue length; otherwise nothing of
// that block is written, the message names the block and the first fact that does not hold,
// and the exit status is 1 (and neither table is written). A given file of another length than
// the catalogue's also gets the line of the catalogue (--catalogue: its file, line number and
// text) that keeps the length, and that line as it would read with the file's length.
#include "payload/Catalogue.h"
#include "payload/Sha256.h"
#include "payload/Xxh32.h"
#include "tools/OutputFile.h"
#include "tools/payload/EarlierLists.h"
#include "tools/payload/FontBlocks.h"
#include "tools/payload/Pe.h"
#include "tools/payload/Soundness.h"
#include "tools/payload/TextContent.h"
#include "tools/payload/Txd.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace vq;

namespace {

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const fs::path& path, const Bytes& bytes) {
    const std::string error = WriteOutputFile(path.string(), bytes.data(), bytes.size());
    if (!error.empty()) std::fprintf(stderr, "payloadgen: %s\n", error.c_str());
    return error.empty();
}

struct Block {
    Bytes bytes;
    std::string error;   // could not be made or read
    bool given = false;  // taken from assets/payload
};

struct Options {
    std::string assets, loader, outDir, catalogue;
    unsigned jobs = std::max(2u, std::thread::hardware_concurrency());
};

// The options of the first form; false (after a message) when they are not whole.
bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--assets")) options.assets = argv[i + 1];
        else if (!std::strcmp(argv[i], "--loader")) options.loader = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out")) options.outDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--catalogue")) options.catalogue = argv[i + 1];
        else if (!std::strcmp(argv[i], "--jobs"))
            options.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
        else {
            std::fprintf(stderr, "payloadgen: unknown option %s\n", argv[i]);
            return false;
        }
    }
    if (options.assets.empty() || options.loader.empty() || options.outDir.empty()) {
        std::fprintf(stderr,
                     "usage: payloadgen --assets DIR --loader FILE --out DIR [--catalogue Blocks.def] [--jobs N]\n");
        return false;
    }
    return true;
}

// The blocks that are not made: each file of assets/payload, and the loader.
void TakeGivenBlocks(const Options& options, std::vector<Block>& blocks) {
    for (const CatalogueEntry& e : kCatalogue) {
        Block& b = blocks[static_cast<int>(e.id)];
        std::string text;
        const fs::path given = fs::path(options.assets) / "payload" / (std::string(e.name) + ".bin");
        if (fs::exists(given)) {
            b.given = true;
            if (ReadFile(given, text)) b.bytes.assign(text.begin(), text.end());
            else b.error = "cannot read " + given.string();
        } else if (e.format == PayloadFormat::Executable) {
            if (ReadFile(options.loader, text)) b.bytes.assign(text.begin(), text.end());
            else b.error = "cannot read the loader " + options.loader;
        }
    }
}

// The word and phrase lists and the glyphs the text and font blocks are made from.
bool ReadTextSources(const std::string& assets, TextSources& sources) {
    std::string words, phrases, glyphs;
    if (!ReadFile(fs::path(assets) / "text" / "english.txt", words) ||
        !ReadFile(fs::path(assets) / "text" / "chinese.txt", phrases) ||
        !ReadFile(fs::path(assets) / "glyphs" / "chars.txt", glyphs)) {
        std::fprintf(stderr, "payloadgen: cannot read the text and glyph lists under %s\n", assets.c_str());
        return false;
    }
    sources.words = ReadWords(words);
    sources.phrases = ReadLines(phrases);
    sources.glyphs = ReadGlyphs(glyphs);
    return true;
}

// The work of making the blocks that are not given: one job for the three text blocks, which are
// made together, then one for each font block, in catalogue order (all of them take about half a
// second on two workers, so the order is not worth arranging). The jobs write into `blocks` and
// read `sources` and `codepoints`, which must outlive them.
std::vector<std::function<void()>> MakingJobs(const TextSources& sources, const std::vector<uint32_t>& codepoints,
                                              std::vector<Block>& blocks) {
    std::vector<std::function<void()>> work;
    Block* stockGxt = &blocks[static_cast<int>(PayloadId::StockAmericanGxt)];
    Block* americanGxt = &blocks[static_cast<int>(PayloadId::PatchAmericanGxt)];
    Block* spanishGxt = &blocks[static_cast<int>(PayloadId::PatchSpanishGxt)];
    const TextSources* text = &sources;
    work.push_back([text, stockGxt, americanGxt, spanishGxt] {
        TextTables tables;
        std::string error = MakeTextTables(*text, tables);
        if (error.empty()) {
            try {
                if (!stockGxt->given) stockGxt->bytes = WriteGxt(tables.stock, GxtLayout::Stock);
                if (!americanGxt->given) americanGxt->bytes = WriteGxt(tables.patchAmerican, GxtLayout::Patch);
                if (!spanishGxt->given) spanishGxt->bytes = WriteGxt(tables.patchSpanish, GxtLayout::Patch);
            } catch (const std::length_error& e) {
                error = e.what();
            }
        }
        for (Block* b : {stockGxt, americanGxt, spanishGxt})
            if (!b->given && !error.empty()) b->error = error;
    });
    const std::vector<uint32_t>* glyphs = &codepoints;
    for (const CatalogueEntry& e : kCatalogue) {
        Block* b = &blocks[static_cast<int>(e.id)];
        if (e.format == PayloadFormat::Txd && !b->given)
            work.push_back([b, &e, glyphs] {
                try {
                    b->error = MakeFontBlock(e, *glyphs, b->bytes);
                } catch (const std::length_error& error) {
                    b->error = error.what();
                }
            });
    }
    return work;
}

// Runs the jobs on up to `jobs` threads, each taking the next job not yet taken.
void RunJobs(const std::vector<std::function<void()>>& work, unsigned jobs) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::min<size_t>(jobs, work.size()); ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < work.size();) work[i]();
        });
    for (auto& t : workers) t.join();
}

// Where the catalogue keeps a block's length: the line of the catalogue file that begins with
// "VQ_BLOCK(<Name>," and its number; false when the file cannot be read or has no such line.
bool FindCatalogueLine(const std::string& path, const char* name, int& number, std::string& line) {
    std::ifstream in(path);
    const std::string start = std::string("VQ_BLOCK(") + name + ",";
    for (number = 1; std::getline(in, line); ++number)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// Where a dictionary's first texture record gives its size (Txd.h): the record follows the
// dictionary's header, its struct, and the texture's native and struct headers.
constexpr size_t kTxdFirstRecordAt = 40 + kRwChunkHeaderSize;
constexpr size_t kTxdRecordWidthAt = 80;  // u16 width, then u16 height

// The catalogue line as it reads with the file's length in its length field (the fourth of
// "VQ_BLOCK(Name, target, role, length, format, texWidth, texHeight)"), and for a texture
// dictionary the texture size of the file's first record, where that size gives the file's
// length; `what` says which fields changed. Empty when the line is not of that shape.
std::string LineForFile(const std::string& line, const CatalogueEntry& e, const Bytes& file, std::string& what) {
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::vector<std::string> fields;
    std::stringstream arguments(line.substr(open + 1, close - open - 1));
    for (std::string field; std::getline(arguments, field, ',');) fields.push_back(field);
    constexpr size_t kLengthField = 3, kWidthField = 5, kHeightField = 6, kFieldCount = 7;
    if (fields.size() != kFieldCount || fields[kLengthField] != " " + std::to_string(e.length)) return {};
    fields[kLengthField] = " " + std::to_string(file.size());
    what = "its length (" + std::to_string(file.size()) + " bytes)";
    uint16_t width = 0, height = 0;
    Cursor record(file.data(), file.size(), kTxdFirstRecordAt + kTxdRecordWidthAt);
    if (e.format == PayloadFormat::Txd && record.U16(width) && record.U16(height) &&
        TxdLength(width, height) == file.size() && (width != e.texWidth || height != e.texHeight)) {
        fields[kWidthField] = " " + std::to_string(width);
        fields[kHeightField] = " " + std::to_string(height);
        what += " and its texture size (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    }
    std::string out = line.substr(0, open + 1);
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    return out + line.substr(close);
}

// For a given file of another length than the catalogue's: the catalogue line that keeps the
// length (file, number, text) and the same line with the file's length, to write there.
void SayWhereTheLengthIsKept(const Options& options, const CatalogueEntry& e, const Bytes& file) {
    int number = 0;
    std::string line;
    if (options.catalogue.empty() || !FindCatalogueLine(options.catalogue, e.name, number, line)) return;
    std::fprintf(stderr, "payloadgen: the catalogue gives that length in %s, line %d:\n    %s\n",
                 options.catalogue.c_str(), number, line.c_str());
    std::string what;
    const std::string changed = LineForFile(line, e, file, what);
    if (changed.empty()) return;
    std::fprintf(stderr, "payloadgen: to embed this file, write %s there:\n    %s\n", what.c_str(), changed.c_str());
    if (e.format == PayloadFormat::Executable)
        std::fprintf(stderr, "payloadgen: (the loader's image size must be that length too: kLoaderImageSize, "
                             "tools/payload/Pe.h)\n");
}

// Checks each block and writes the sound ones; a block that is not sound is named with the first
// fact that does not hold, and no file of it is left. Returns the number of blocks not written.
int CheckAndWrite(const Options& options, const std::vector<Block>& blocks) {
    int failures = 0;
    fs::create_directories(options.outDir);
    for (const CatalogueEntry& e : kCatalogue) {
        const Block& b = blocks[static_cast<int>(e.id)];
        const fs::path path = fs::path(options.outDir) / (std::string(e.name) + ".bin");
        std::string fact = b.error.empty() ? CheckBlock(e, b.bytes) : b.error;
        if (!fact.empty()) {
            std::fprintf(stderr, "payloadgen: block %s: %s%s\n", e.name, fact.c_str(),
                         b.given ? (" (the file in " + (fs::path(options.assets) / "payload").string() + ")").c_str()
                                 : "");
            if (b.given && b.error.empty() && b.bytes.size() != static_cast<size_t>(e.length))
                SayWhereTheLengthIsKept(options, e, b.bytes);
            std::error_code ec;
            fs::remove(path, ec);
            ++failures;
            continue;
        }
        if (!WriteFile(path, b.bytes)) ++failures;
    }
    return failures;
}

// The tables made from the blocks written (see the top of this file): BlockChecks.inc and
// patch-files.txt. The hashes are worked out on up to `jobs` threads, one block a job.
bool WriteTables(const Options& options, const std::vector<Block>& blocks) {
    std::vector<uint32_t> checks(kPayloadCount);
    std::vector<Sha256Digest> digests(kPayloadCount);
    std::vector<std::function<void()>> work;
    for (const CatalogueEntry& e : kCatalogue) {
        const int i = static_cast<int>(e.id);
        const Bytes* bytes = &blocks[i].bytes;
        work.push_back([bytes, i, &checks] { checks[i] = Xxh32(bytes->data(), bytes->size()); });
        if (e.role != BlockRole::Stock)
            work.push_back([bytes, i, &digests] { digests[i] = Sha256Of(bytes->data(), bytes->size()); });
    }
    RunJobs(work, options.jobs);

    std::string checkTable =
        "/* The check value (XXH32) of each payload block, in the catalogue's order: made by payloadgen\n"
        " * from the block files beside this one, compiled into the store's table (PayloadStore.cpp). */\n";
    std::vector<std::string> patchFiles;
    for (const CatalogueEntry& e : kCatalogue) {
        const int i = static_cast<int>(e.id);
        char value[16];
        std::snprintf(value, sizeof value, "0x%08Xu", checks[i]);
        checkTable += std::string("VQ_BLOCK_CHECK(") + e.name + ", " + value + ")\n";
        if (e.role != BlockRole::Stock)
            patchFiles.push_back(Sha256Hex(digests[i]) + " " + std::to_string(blocks[i].bytes.size()) + " " +
                                 e.target + "\n");
    }
    std::sort(patchFiles.begin(), patchFiles.end());
    std::string patchList;
    for (const std::string& line : patchFiles) patchList += line;
    const fs::path out(options.outDir);
    return WriteFile(out / "BlockChecks.inc", Bytes(checkTable.begin(), checkTable.end())) &&
           WriteFile(out / "patch-files.txt", Bytes(patchList.begin(), patchList.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--make-loader-shape")) {
        const CatalogueEntry& e = CatalogueOf(PayloadId::LoaderExe);
        return WriteFile(argv[2], MakePeShape(kLoaderImageSize, static_cast<size_t>(e.length))) ? 0 : 1;
    }
    Options options;
    if (!ReadOptions(argc, argv, options)) return 2;

    std::vector<Block> blocks(kPayloadCount);
    TakeGivenBlocks(options, blocks);
    TextSources sources;
    if (!ReadTextSources(options.assets, sources)) return 1;
    std::vector<uint32_t> codepoints;
    for (const std::string& g : sources.glyphs) codepoints.push_back(DecodeUtf8(g).front());
    RunJobs(MakingJobs(sources, codepoints, blocks), options.jobs);
    if (CheckAndWrite(options, blocks) == 0 && WriteTables(options, blocks)) return 0;
    // No table of an earlier run is left to be taken with other blocks.
    std::error_code ec;
    for (const char* table : {"BlockChecks.inc", "patch-files.txt"}) fs::remove(fs::path(options.outDir) / table, ec);
    return 1;
}
