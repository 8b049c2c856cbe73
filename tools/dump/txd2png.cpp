// Exports the alpha channel of each texture of a texture dictionary as a grey PNG
// (<prefix><texture name>.png): white where the glyphs are.
//   txd2png FILE PREFIX
#include "tools/OutputFile.h"
#include "tools/payload/Dxt3.h"
#include "tools/payload/Txd.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vq;

namespace {

// libpng's write callback: the I/O pointer is the vector given to png_set_write_fn, and each chunk
// libpng produces is appended to it in order.
void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The PNG is made in memory, then written as every tool writes its outputs.
bool WritePng(const std::string& path, const AlphaImage& img) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here; the structures are freed and nothing is
    // written to `path`.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // No flush function is needed: the whole PNG collects in `bytes` before any file is touched.
    png_set_write_fn(png, &bytes, AppendToBuffer, nullptr);
    // One 8-bit grey channel, not interlaced, so each row is exactly `width` bytes taken straight
    // from the alpha image.
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(img.a.data() + static_cast<size_t>(y) * img.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const std::string error = WriteOutputFile(path, bytes.data(), bytes.size());
    if (!error.empty()) std::fprintf(stderr, "txd2png: %s\n", error.c_str());
    return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: txd2png FILE PREFIX\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dimensions come from the first texture record: width at 40 + 24 + 80 (struct contents).
    constexpr size_t kFirstWidth = 12 + 16 + 12 + 12 + 80;
    // The two 16-bit numbers at kFirstWidth need 4 bytes, so a shorter file stops here, before any
    // read.
    if (file.size() < kFirstWidth + 4) {
        std::fprintf(stderr, "txd2png: %s is too short\n", argv[1]);
        return 1;
    }
    // Height is the 16-bit number right after the width; both are handed to ReadTxd.
    const int w = GetU16(file.data() + kFirstWidth), h = GetU16(file.data() + kFirstWidth + 2);
    std::vector<TxdTexture> textures;
    std::string fact;
    if (!ReadTxd(file, w, h, textures, fact)) {
        std::fprintf(stderr, "txd2png: %s: %s\n", argv[1], fact.c_str());
        return 1;
    }
    // The first texture that fails to write ends the run with status 1; textures already written
    // stay on disk and the rest are not tried.
    for (const auto& t : textures) {
        const std::string out = std::string(argv[2]) + t.name + ".png";
        if (!WritePng(out, DecodeDxt3Alpha(t.dxt3.data(), t.width, t.height))) {
            std::fprintf(stderr, "txd2png: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("%s: %dx%d\n", out.c_str(), t.width, t.height);
    }
    return 0;
}
