// Interim payload generator: writes every block at its catalogue length, zero-filled.
// To be replaced by the real GXT/TXD writers.
#include "payload/Catalogue.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (out.empty()) {
        std::fprintf(stderr, "usage: payloadgen --out DIR [--assets DIR] [--loader FILE]\n");
        return 2;
    }
    for (const auto& e : vq::kCatalogue) {
        std::vector<unsigned char> bytes(static_cast<size_t>(e.length), 0);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i * 131 + static_cast<int>(e.id) * 7) >> 3);
        std::string path = out + "/" + e.name + ".bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "payloadgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
