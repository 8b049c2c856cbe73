// Writes the seed corpus of the payload fuzz target: a small sound file of each format, with the
// selector bytes that PayloadFuzz.cpp reads first. Usage: fuzz_seeds <folder>
#include <cstdio>
#include <string>

#include "tools/payload/Gxt.h"
#include "tools/payload/Pe.h"
#include "tools/payload/Txd.h"

namespace {

// Writes the two selector bytes ahead of the file, in the order the fuzz target reads them: the
// reader, then the index into its texture sizes. It returns false if the open, either write or the
// close fails, and the close still runs after a failed write.
bool Save(const std::string& path, uint8_t reader, uint8_t size, const vq::Bytes& file) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint8_t head[2] = {reader, size};
    bool ok = std::fwrite(head, 1, 2, f) == 2 && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

vq::TxdTexture Texture(const char* name, int w, int h, uint8_t seed) {
    // The DXT3 payload is given w*h bytes and filled with a pattern that wraps modulo 256: seed 1
    // gives 1, 14, 27 and so on.
    vq::TxdTexture t{name, w, h, vq::Bytes(static_cast<size_t>(w) * h)};
    for (size_t i = 0; i < t.dxt3.size(); ++i) t.dxt3[i] = static_cast<uint8_t>(seed + i * 13);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    std::vector<vq::GxtTable> tables = {
        {"MAIN", {{0x1234, "Hello"}, {0x9876, "World"}, {0x0001, ""}}},
        {"MISSION", {{0x4321, "Go"}}},
    };
    vq::MaskTail tail{};
    // Size bytes 1 and 2 pick the 8 x 4 and 16 x 16 entries of the fuzz target's size table,
    // matching the textures written. The && chain stops at the first failed Save.
    bool ok = Save(dir + "/gxt-stock", 0, 0, vq::WriteGxt(tables, vq::GxtLayout::Stock)) &&
              Save(dir + "/gxt-patch", 0, 0, vq::WriteGxt(tables, vq::GxtLayout::Patch)) &&
              Save(dir + "/txd-8x4", 1, 1, vq::WriteTxd({Texture("font2", 8, 4, 1), Texture("font1", 8, 4, 2)}, tail)) &&
              Save(dir + "/txd-16x16", 1, 2, vq::WriteTxd({Texture("font2", 16, 16, 3), Texture("font1", 16, 16, 4)}, tail)) &&
              Save(dir + "/pe-loader-shape", 2, 0, vq::MakePeShape(vq::kLoaderImageSize, 1024));
    return ok ? 0 : 1;
}
